// One tab at a time owns the saved progress: two tabs would each write their own over the
// other's. The game starts only in the owning tab; another tab says so and offers to take
// over, and a tab that is taken over stops writing (storage_library.js asks
// Module.korvaneProgressOwned) and says so too. The Web Locks API holds the claim for as long
// as the tab lives; where it is missing, a BroadcastChannel asks the other tabs.
(function() {
  var name = 'korvane-progress';
  var owned = false;
  Module.korvaneProgressOwned = function() { return owned; };

  var notice = null;
  function showNotice(onTakeOver) {
    if (!notice) {
      notice = document.createElement('div');
      notice.id = 'other-tab';
      notice.className = 'cover';
      notice.style.zIndex = 3;
      var text = document.createElement('p');
      text.textContent = say('page.otherTab');  // the page's texts (index.html)
      var button = document.createElement('button');
      button.id = 'take-over';
      button.textContent = say('page.playHere');
      button.style.cssText = 'font: inherit; font-size: 1.2em; padding: 0.5em 1.4em; border: 0; ' +
                             'border-radius: 0.6em; background: #2e7d32; color: #fff;';
      notice.append(text, button);
      document.body.appendChild(notice);
    }
    notice.querySelector('button').onclick = onTakeOver;
    notice.style.display = 'flex';
    notice.querySelector('button').focus();
  }

  // A tab that was taken over holds an old copy in memory: it takes the progress back by
  // starting again.
  function lost() {
    owned = false;
    if (Module.korvaneAudioContext) Module.korvaneAudioContext.suspend();
    showNotice(function() {
      sessionStorage.setItem('korvane-take-over', '1');
      location.reload();
    });
  }

  var channel = null;
  function claimByMessage(takeOver) {
    channel = channel || new BroadcastChannel(name);
    channel.onmessage = function(e) {
      if (owned && e.data === 'who') channel.postMessage('here');
      if (owned && e.data === 'take') lost();
    };
    if (takeOver) {
      channel.postMessage('take');
      owned = true;
      return Promise.resolve(true);
    }
    return new Promise(function(resolve) {
      var answered = false;
      var listen = function(e) { if (e.data === 'here') answered = true; };
      channel.addEventListener('message', listen);
      channel.postMessage('who');
      setTimeout(function() {
        channel.removeEventListener('message', listen);
        owned = !answered;
        resolve(owned);
      }, 300);
    });
  }

  // Resolves with whether this tab owns the progress now.
  function claim(takeOver) {
    if (navigator.locks && navigator.locks.request) {
      return new Promise(function(resolve) {
        navigator.locks.request(name, takeOver ? {steal: true} : {ifAvailable: true}, function(lock) {
          if (!lock) {
            resolve(false);
            return undefined;
          }
          owned = true;
          resolve(true);
          return new Promise(function() {});  // held while the page lives
        }).catch(function() {
          if (owned) return lost();  // another tab took it over
          // Locks refused here (an opaque origin): no other tab can be told apart either.
          owned = true;
          resolve(true);
        });
      });
    }
    if (window.BroadcastChannel) return claimByMessage(takeOver);
    owned = true;
    return Promise.resolve(true);
  }

  // The game's start waits for the claim.
  Module.preRun = [].concat(Module.preRun || [], function() {
    addRunDependency(name);
    var takeOver = false;
    try {
      takeOver = sessionStorage.getItem('korvane-take-over') === '1';
      sessionStorage.removeItem('korvane-take-over');
    } catch (e) {}
    function start() {
      if (notice) notice.style.display = 'none';
      removeRunDependency(name);
    }
    claim(takeOver).then(function(mine) {
      if (mine) return start();
      showNotice(function() { claim(true).then(start); });
    });
  });
})();
