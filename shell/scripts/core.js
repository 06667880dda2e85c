// The core page interface: window.__SHELL__.core.invoke(command, payload) sends a command to the
// application and returns a promise of its answer; a refusal or failure rejects it with the
// error's value. Raw bytes (an ArrayBuffer or a typed array) travel as bytes.
(function () {
  'use strict';
  const KEY = __SHELL_INVOKE_KEY__;
  // Taken now, before the page's own scripts run and could replace it.
  const handler = window.webkit.messageHandlers[__SHELL_IPC_HANDLER__];
  const post = handler.postMessage.bind(handler);
  const stringify = JSON.stringify;
  const parse = JSON.parse;

  function base64(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }

  function envelope(command, payload) {
    const message = { key: KEY, cmd: String(command) };
    if (payload instanceof ArrayBuffer) {
      message.bytes = base64(new Uint8Array(payload));
    } else if (ArrayBuffer.isView(payload)) {
      message.bytes = base64(new Uint8Array(payload.buffer, payload.byteOffset, payload.byteLength));
    } else if (payload !== undefined) {
      message.payload = payload;
    }
    return stringify(message);
  }

  function invoke(command, payload) {
    return new Promise((resolve, reject) => {
      post(envelope(command, payload)).then((answer) => {
        const reply = parse(answer);
        if (reply.ok) resolve(reply.value);
        else reject(reply.value);
      }, reject);
    });
  }

  Object.defineProperty(window, '__SHELL__', {
    value: { core: Object.freeze({ invoke: invoke }) },
    enumerable: true,
  });
})();
