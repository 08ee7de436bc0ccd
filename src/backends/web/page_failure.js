// A game stopped by an error (an abort, an exception that reached the page) says so on the
// start cover (index.html) and offers a reload; the page itself stays.
(function() {
  function offerReload() {
    var cover = document.getElementById('start');
    if (!cover || document.getElementById('reload')) return;
    if (cover.style.display === 'none') {
      cover.style.display = 'flex';
      document.getElementById('start-text').textContent = 'Korvane stopped on an error';
    }
    var button = document.createElement('button');
    button.id = 'reload';
    button.textContent = 'Reload';
    button.style.cssText = 'font: inherit; font-size: 1.2em; padding: 0.5em 1.4em; border: 0; ' +
                           'border-radius: 0.6em; background: #5cc04a; color: #fff;';
    button.onclick = function(e) {
      e.stopPropagation();
      location.reload();
    };
    cover.appendChild(button);
  }
  var aborted = Module.onAbort;
  Module.onAbort = function(what) {
    if (aborted) aborted(what);
    offerReload();
  };
  window.addEventListener('error', function() { setTimeout(offerReload); });
})();
