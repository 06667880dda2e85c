// Window placement for pages: window.__SHELL__.positioner.moveWindow(Position.Center).
(function () {
  'use strict';
  const shell = window.__SHELL__;
  if (!shell || !shell.core) return;
  const invoke = shell.core.invoke;

  const Position = Object.freeze({
    TopLeft: 0,
    TopRight: 1,
    BottomLeft: 2,
    BottomRight: 3,
    TopCenter: 4,
    BottomCenter: 5,
    LeftCenter: 6,
    RightCenter: 7,
    Center: 8,
  });

  function moveWindow(to) {
    return invoke('plugin:positioner|move_window', { position: to });
  }

  shell.positioner = Object.freeze({ Position: Position, moveWindow: moveWindow });
})();
