// Desktop notifications for pages: replaces the page's Notification with one that asks the
// notification plug-in, and adds its functions to window.__SHELL__.notification.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (!shell || !shell.core) return;
  const invoke = shell.core.invoke;

  let permission = 'default';

  function record(answer) {
    permission = answer === 'prompt' ? 'default' : answer;
    return permission;
  }

  function isPermissionGranted() {
    return invoke('plugin:notification|is_permission_granted');
  }

  function requestPermission() {
    return invoke('plugin:notification|request_permission').then(record);
  }

  function sendNotification(options) {
    if (typeof options === 'string') options = { title: options };
    return invoke('plugin:notification|notify', { options: options });
  }

  class Notification {
    constructor(title, options) {
      const opts = Object.assign({}, options, { title: String(title) });
      this.title = opts.title;
      this.body = opts.body === undefined ? '' : opts.body;
      this.icon = opts.icon === undefined ? '' : opts.icon;
      invoke('plugin:notification|notify', { options: opts }).catch((error) => {
        console.error('notification not shown:', error);
      });
    }

    static get permission() {
      return permission;
    }

    static set permission(_) {
      throw new Error('Readonly property');
    }

    // Resolves with the recorded permission; the older call form takes a callback.
    static requestPermission(callback) {
      const answer = requestPermission();
      if (typeof callback === 'function') answer.then(callback, () => {});
      return answer;
    }
  }

  Object.defineProperty(window, 'Notification', {
    value: Notification,
    writable: true,
    configurable: true,
  });
  shell.notification = Object.freeze({
    isPermissionGranted: isPermissionGranted,
    requestPermission: requestPermission,
    sendNotification: sendNotification,
  });

  // A page is told no until it asks.
  permission = 'denied';
})();
