// Local storage for the game's C++ (declared in web_library.h). Every string that reaches C++
// is made safe here: local storage holds any UTF-16 text (NUL, lone surrogates, megabytes), and
// such text has no exact form in C++. So only keys of printable ASCII, the only ones the store
// writes, are listed; other keys under the game's prefix are moved aside here, where their text
// is exact; values read in C++ show other characters as '?', which no number or settings text
// holds. Writes are refused while another tab owns the progress (progress_owner.js).
// $korvaneText (web_library.js) hands a string to C++.
mergeInto(LibraryManager.library, {
  $korvaneStorage: {
    owned: function() {
      return !Module.korvaneProgressOwned || Module.korvaneProgressOwned();
    },
    plain: function(key) {
      return /^[\x21-\x7e]*$/.test(key);
    },
    // Moves the entry to `base` or `base-n`: of localStorage.length + 1 names one is free.
    keepAside: function(key, base) {
      var value = localStorage.getItem(key);
      if (value === null || !this.owned()) return null;
      for (var n = 1; n <= localStorage.length + 1; ++n) {
        var name = n === 1 ? base : base + '-' + n;
        if (localStorage.getItem(name) !== null) continue;
        localStorage.setItem(name, value);
        localStorage.removeItem(key);
        return name;
      }
      return null;
    },
  },
  korvane_storage_available: function() {
    try { return window.localStorage ? 1 : 0; } catch (e) { return 0; }
  },
  korvane_storage_owned__deps: ['$korvaneStorage'],
  korvane_storage_owned: function() {
    return korvaneStorage.owned() ? 1 : 0;
  },
  korvane_storage_keys__deps: ['$korvaneStorage', '$korvaneText'],
  korvane_storage_keys: function(prefix) {
    prefix = UTF8ToString(prefix);
    var keys = [];
    try {
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key !== null && key.startsWith(prefix) && korvaneStorage.plain(key)) keys.push(key);
      }
    } catch (e) {}
    return korvaneText(keys.join('\n'));
  },
  // Each line: the key as JSON (lone surrogates and NUL escaped), a tab, its new name or nothing.
  korvane_storage_set_aside_odd_keys__deps: ['$korvaneStorage', '$korvaneText'],
  korvane_storage_set_aside_odd_keys: function(prefix, base) {
    prefix = UTF8ToString(prefix);
    base = UTF8ToString(base);
    var lines = [];
    try {
      var odd = [];
      for (var i = 0; i < localStorage.length; ++i) {
        var key = localStorage.key(i);
        if (key !== null && key.startsWith(prefix) && !korvaneStorage.plain(key)) odd.push(key);
      }
      odd.forEach(function(key) {
        var aside = null;
        try { aside = korvaneStorage.keepAside(key, base); } catch (e) {}
        lines.push(JSON.stringify(key.slice(0, 80)) + '\t' + (aside || ''));
      });
    } catch (e) {}
    return korvaneText(lines.join('\n'));
  },
  korvane_storage_has: function(key) {
    try { return localStorage.getItem(UTF8ToString(key)) !== null ? 1 : 0; } catch (e) { return 0; }
  },
  korvane_storage_get__deps: ['$korvaneText'],
  korvane_storage_get: function(key) {
    try {
      var value = localStorage.getItem(UTF8ToString(key));
      if (value === null) return 0;
      // The whole store as settings text is some kilobytes; a megabyte is no value of it.
      if (value.length > (1 << 20)) return korvaneText('?');
      return korvaneText(value.replace(/[^\n\x20-\x7e]/g, '?'));
    } catch (e) {
      return 0;
    }
  },
  korvane_storage_set__deps: ['$korvaneStorage'],
  korvane_storage_set: function(key, value) {
    try {
      if (!korvaneStorage.owned()) return 0;
      localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
      return 1;
    } catch (e) {
      return 0;
    }
  },
  // A probe of that size, removed again: when it fits, what it stood for fits after it.
  korvane_storage_room__deps: ['$korvaneStorage'],
  korvane_storage_room: function(characters) {
    try {
      if (!korvaneStorage.owned()) return 0;
      localStorage.setItem('korvane-room', 'x'.repeat(characters));
      return 1;
    } catch (e) {
      return 0;
    } finally {
      try { localStorage.removeItem('korvane-room'); } catch (e) {}
    }
  },
  korvane_storage_remove__deps: ['$korvaneStorage'],
  korvane_storage_remove: function(key) {
    try { if (korvaneStorage.owned()) localStorage.removeItem(UTF8ToString(key)); } catch (e) {}
  },
  korvane_storage_keep_aside__deps: ['$korvaneStorage', '$korvaneText'],
  korvane_storage_keep_aside: function(key, base) {
    try { return korvaneText(korvaneStorage.keepAside(UTF8ToString(key), UTF8ToString(base))); } catch (e) { return 0; }
  },
});
