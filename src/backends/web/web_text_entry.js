// The page's side of the text entry (web_text_entry.h): the browser's own prompt, and the
// asynchronous clipboard, which may refuse (no permission, no secure page): a copy is answered
// with how its promise settled, a refused paste brings nothing.
mergeInto(LibraryManager.library, {
  korvane_prompt__deps: ['$korvaneText'],
  korvane_prompt: function(prompt) {
    var answer = window.prompt(UTF8ToString(prompt), '');
    return answer === null ? 0 : korvaneText(answer);
  },
  korvane_clipboard_write: function(text) {
    var answer = function(copied) { Module.ccall('korvane_copied', null, ['number'], [copied]); };
    try {
      navigator.clipboard.writeText(UTF8ToString(text)).then(function() { answer(1); }, function() { answer(0); });
    } catch (e) {
      answer(0);
    }
  },
  korvane_clipboard_read: function() {
    try {
      navigator.clipboard.readText().then(function(text) {
        Module.ccall('korvane_pasted', null, ['string'], [text]);
      }).catch(function() {});
    } catch (e) {}
  },
});
