// Native message dialogs for pages: window.alert and window.confirm ask the dialog plug-in, and
// window.__SHELL__.dialog offers message, confirm and ask. Each of these resolves with true when
// the dialog's first button was chosen and false when it was dismissed otherwise.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (!shell || !shell.core) return;
  const invoke = shell.core.invoke;

  // Options: {title, kind: 'info' | 'warning' | 'error', okLabel, cancelLabel}, or a title.
  function args(text, options) {
    if (typeof options === 'string') options = { title: options };
    return Object.assign({}, options, { message: String(text) });
  }

  function message(text, options) {
    return invoke('plugin:dialog|message', args(text, options));
  }

  function confirm(text, options) {
    return invoke('plugin:dialog|confirm', args(text, options));
  }

  function ask(text, options) {
    return invoke('plugin:dialog|ask', args(text, options));
  }

  // As in the page's own alert and confirm, a missing text is an empty one.
  function textOf(text) {
    return text === undefined ? '' : text;
  }

  // Returns at once; the page does not wait for the dialog.
  function alert(text) {
    message(textOf(text)).catch((error) => {
      console.error('alert not shown:', error);
    });
  }

  // A promise of the answer instead of a boolean: the page is not blocked while it is asked.
  function confirmPromise(text) {
    return confirm(textOf(text));
  }

  for (const [name, value] of [['alert', alert], ['confirm', confirmPromise]]) {
    Object.defineProperty(window, name, { value: value, writable: true, configurable: true });
  }
  shell.dialog = Object.freeze({ message: message, confirm: confirm, ask: ask });
})();
