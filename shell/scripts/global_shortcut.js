// Page interface of the system-wide hot keys: window.__SHELL__.globalShortcut.
(() => {
  const shell = window.__SHELL__;
  if (!shell) return;
  const call = (command, payload) =>
    shell.core.invoke('plugin:global-shortcut|' + command, payload);
  const names = (keys) => (Array.isArray(keys) ? keys : [keys]).map(String);
  shell.globalShortcut = Object.freeze({
    register: (keys) => call('register', { shortcuts: names(keys) }),
    unregister: (keys) => call('unregister', { shortcuts: names(keys) }),
    isRegistered: (key) => call('is_registered', { shortcut: String(key) }),
  });
})();
