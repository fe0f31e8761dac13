// The page's side of the game: the command line a desktop player would type, taken from the
// page's address instead. "?script=" followed by a JSON timeline (as for --script) plays it.
'use strict';
(function () {
  var params = new URLSearchParams(window.location.search);
  var args = ['--data-dir', '/persist/tether', '--remote-config', '/web/remote-config.json'];
  var pageScript = null;
  var text = params.get('script');
  if (text !== null) {
    try {
      JSON.parse(text);
      pageScript = text;
      args.push('--page-script', '/tmp/page-script.json');
    } catch (e) {
      console.error('tether: the script in the page address is not JSON (' + e.message + '); playing without it');
    }
  }
  var status = document.getElementById('status');
  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    pageScript: pageScript,
    print: function (line) { console.log(line); },
    // The game writes its whole log to stderr; the console sorts it by how much it matters.
    printErr: function (line) {
      if (line.startsWith('[Warning]')) console.warn(line);
      else if (line.startsWith('[Log]') || line.startsWith('[Info]')) console.log(line);
      else console.error(line);
    },
    setStatus: function (s) { if (status) status.textContent = s; },
    onRuntimeInitialized: function () { if (status) status.remove(); status = null; },
  };
  // A lost WebGL context cannot be got back by the game: say so instead of showing a frozen frame.
  Module.canvas.addEventListener('webglcontextlost', function (e) {
    console.error('tether: the browser took the WebGL context away; reload the page to play on');
    e.preventDefault();
  });
})();
