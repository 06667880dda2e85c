// The core page interface: window.__SHELL__.core.invoke(command, payload) sends a command to the
// application and returns a promise of its answer; a refusal or failure rejects it with the
// error's value. Raw bytes (an ArrayBuffer or a typed array) travel as bytes.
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
  const post = handler.postMessage.bind(handler);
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

  function invoke(command, payload) {
    return new Pledge((resolve, reject) => {
      const answered = (answer) => {
        const reply = parse(answer);
        if (reply.ok) resolve(reply.value);
        else reject(reply.value);
      };
      apply(then, post(envelope(command, payload)), [answered, reject]);
    });
  }

  Object.defineProperty(window, '__SHELL__', {
    value: { core: Object.freeze({ invoke: invoke }) },
    enumerable: true,
  });
})();
