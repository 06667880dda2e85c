// The core page interface: window.__SHELL__.core.invoke(command, payload) sends a command to the
// application and returns a promise of its answer; a refusal or failure rejects it with the
// error's value. Raw bytes (an ArrayBuffer or a typed array) travel as bytes.
//
// Every request posted waits in the application's process until it is answered, so a page that
// calls without waiting would fill the application's memory rather than its own. Only a bounded
// number of requests is in flight at a time; later calls wait here, in the page, and are posted
// in call order as answers come back. A request the channel would refuse for its size is
// refused here, before it is posted.
//
// The invoke key is this interface's secret: every frame can post to the channel, and the key is
// what tells the top page's requests from theirs. The page's own code may have redefined
// anything reachable by then (Object.prototype setters and toJSON getters, JSON, String, ...), so
// the key never sits in an object: the envelope is text, the key joined to parts that were
// serialized without it, with functions taken before the page's scripts ran.
(function () {
  'use strict';
  // Z85 holds no quote or backslash: the key is a JSON string's text as it is.
  const KEY = __SHELL_INVOKE_KEY__;
  const handler = window.webkit.messageHandlers[__SHELL_IPC_HANDLER__];
  const postMessage = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const toText = String;
  const btoa = window.btoa;
  const fromCharCode = String.fromCharCode;
  const apply = Reflect.apply;
  const isView = ArrayBuffer.isView;
  const Buffer = ArrayBuffer;
  const Bytes = Uint8Array;
  const subarray = Uint8Array.prototype.subarray;
  const Pledge = Promise;
  const then = Promise.prototype.then;
  const encodeInto = TextEncoder.prototype.encodeInto;
  const encoder = new TextEncoder();

  // The channel's size limit, in bytes of UTF-8, and its answer to a request over it.
  const MAX_REQUEST_BYTES = __SHELL_MAX_REQUEST_BYTES__;
  const TOO_LARGE = __SHELL_REQUEST_TOO_LARGE__;

  // A thousand small requests are well under a megabyte in the application, and they keep it
  // busy for tens of milliseconds: a page's burst of calls still finds the channel full, and a
  // page that floods it waits for its own answers.
  const MAX_IN_FLIGHT = 1000;
  // Large requests take turns as well: the text in flight (UTF-16 code units, which travel
  // between the processes at one or two bytes each) stays under this. It is above the size
  // limit, so a single request always fits once nothing else is in flight.
  const MAX_TEXT_IN_FLIGHT = 2 * MAX_REQUEST_BYTES;

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += apply(fromCharCode, null, apply(subarray, bytes, [i, i + 0x8000]));
    return btoa(text);
  }

  // The payload member's text: page data, serialized before the key is anywhere near it.
  function payloadMember(payload) {
    let bytes = null;
    if (payload instanceof Buffer) bytes = new Bytes(payload);
    else if (isView(payload))
      bytes = new Bytes(payload.buffer, payload.byteOffset, payload.byteLength);
    if (bytes !== null) return ',"bytes":"' + base64(bytes) + '"';
    const json = payload === undefined ? undefined : stringify(payload);
    return typeof json === 'string' ? ',"payload":' + json : '';
  }

  // The key leads, so the shell can check it without reading the rest.
  function envelope(command, payload) {
    const rest = ',"cmd":' + stringify(toText(command)) + payloadMember(payload) + '}';
    return '{"key":"' + KEY + '"' + rest;
  }

  // Whether the channel reads `text`, measured as it measures it: in bytes of UTF-8. A UTF-16
  // code unit takes one to three bytes (a surrogate pair four for its two), so only texts
  // between a third of the limit and the limit need counting. The envelope holds no lone
  // surrogate: JSON.stringify escapes them.
  function fitsChannel(text) {
    const units = text.length;
    if (units > MAX_REQUEST_BYTES) return false;
    if (units * 3 <= MAX_REQUEST_BYTES) return true;
    // A text that does not fit into one byte more than the limit is over it.
    const done = apply(encodeInto, encoder, [text, new Bytes(MAX_REQUEST_BYTES + 1)]);
    return done.read === units && done.written <= MAX_REQUEST_BYTES;
  }

  // Calls not yet posted, oldest first: a list of plain records, which no page hook can reach.
  let first = null;
  let last = null;
  let inFlight = 0;
  let textInFlight = 0;

  function post(call) {
    const size = call.text.length;
    inFlight += 1;
    textInFlight += size;
    const release = () => {
      inFlight -= 1;
      textInFlight -= size;
    };
    const settled = (deliver, value) => {
      release();
      postWaiting();
      deliver(value);
    };
    let answer;
    try {
      answer = postMessage(call.text);
    } catch (error) {
      release();
      call.reject(error);
      return;
    }
    try {
      apply(then, answer, [
        (value) => settled(call.answered, value),
        (error) => settled(call.reject, error),
      ]);
    } catch (error) {
      // A page hook broke the promise: the request is posted, and its place stays taken, as no
      // one can tell when the application is done with it.
      call.reject(error);
    }
  }

  function postWaiting() {
    while (
      first !== null &&
      inFlight < MAX_IN_FLIGHT &&
      textInFlight + first.text.length <= MAX_TEXT_IN_FLIGHT
    ) {
      const call = first;
      first = call.next;
      if (first === null) last = null;
      post(call);
    }
  }

  function invoke(command, payload) {
    return new Pledge((resolve, reject) => {
      const text = envelope(command, payload);
      if (!fitsChannel(text)) {
        reject(TOO_LARGE);
        return;
      }
      const answered = (answer) => {
        const reply = parse(answer);
        if (reply.ok) resolve(reply.value);
        else reject(reply.value);
      };
      const call = { text: text, answered: answered, reject: reject, next: null };
      if (last === null) first = call;
      else last.next = call;
      last = call;
      postWaiting();
    });
  }

  Object.defineProperty(window, '__SHELL__', {
    value: { core: Object.freeze({ invoke: invoke }) },
    enumerable: true,
  });
})();
