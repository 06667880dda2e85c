// Opening addresses for pages: links that would open a new window with a web, mail or
// telephone address go to the desktop's handler instead; window.__SHELL__.shell.open(address).
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (!shell || !shell.core) return;
  const invoke = shell.core.invoke;
  const OPENABLE = /^(https?:\/\/|mailto:|tel:)/;

  function open(address) {
    return invoke('plugin:shell|open', { path: address });
  }

  function linkToOpen(target) {
    const link = target instanceof Element ? target.closest('a') : null;
    if (!link || !(link instanceof HTMLAnchorElement)) return null;
    if (!link.getAttribute('href') || link.target.toLowerCase() !== '_blank') return null;
    return OPENABLE.test(link.href) ? link.href : null;
  }

  function onClick(event) {
    const address = linkToOpen(event.target);
    if (address === null) return;
    event.preventDefault();
    open(address).catch((error) => {
      console.error('cannot open ' + address + ':', error);
    });
  }

  function listen() {
    if (document.body) document.body.addEventListener('click', onClick);
  }

  shell.shell = Object.freeze({ open: open });
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', listen);
  else listen();
})();
