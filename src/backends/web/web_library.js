// The page's services for the game's C++ (declared in web_library.h). WebAudio is reached
// here, local storage in storage_library.js; the page (index.html) owns the audio context and
// the overlays, and unlocks the audio at the first tap.
mergeInto(LibraryManager.library, {
  $korvaneText: function(text) {
    if (text === null || text === undefined) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
  },

  // Each channel has a gain node for its mute; each voice a gain node for its volume.
  $korvaneAudio: {
    clips: {},
    channels: {},
    channel: function(id) {
      var ctx = Module.korvaneAudioContext;
      var c = this.channels[id];
      if (!c) {
        c = {gain: ctx.createGain(), clip: null, shots: []};
        c.gain.connect(ctx.destination);
        this.channels[id] = c;
      }
      return c;
    },
    voice: function(c, clip, loop, volume) {
      var ctx = Module.korvaneAudioContext;
      var buffer = this.clips[clip];
      if (!ctx || !buffer) return null;
      var source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      var gain = ctx.createGain();
      gain.gain.value = volume;
      source.connect(gain);
      gain.connect(c.gain);
      source.start();
      return source;
    },
  },
  korvane_audio_add_clip__deps: ['$korvaneAudio'],
  korvane_audio_add_clip: function(name, samples, count, rate) {
    var ctx = Module.korvaneAudioContext;
    if (!ctx || count <= 0) return;
    var buffer = ctx.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    korvaneAudio.clips[UTF8ToString(name)] = buffer;
  },
  korvane_audio_play__deps: ['$korvaneAudio'],
  korvane_audio_play: function(id, clip, loop, muted, volume) {
    if (!Module.korvaneAudioContext) return;
    var c = korvaneAudio.channel(id);
    if (c.clip) c.clip.stop();
    c.gain.gain.value = muted ? 0 : 1;
    c.clip = korvaneAudio.voice(c, UTF8ToString(clip), !!loop, volume);
  },
  korvane_audio_oneshot__deps: ['$korvaneAudio'],
  korvane_audio_oneshot: function(id, clip, muted, volume) {
    if (!Module.korvaneAudioContext) return;
    var c = korvaneAudio.channel(id);
    c.gain.gain.value = muted ? 0 : 1;
    var shot = korvaneAudio.voice(c, UTF8ToString(clip), false, volume);
    if (!shot) return;
    c.shots.push(shot);
    shot.onended = function() { c.shots = c.shots.filter(function(s) { return s !== shot; }); };
  },
  korvane_audio_stop__deps: ['$korvaneAudio'],
  korvane_audio_stop: function(id) {
    var c = korvaneAudio.channels[id];
    if (!c) return;
    if (c.clip) c.clip.stop();
    c.clip = null;
    c.shots.forEach(function(s) { s.stop(); });
    c.shots = [];
  },
  korvane_audio_mute__deps: ['$korvaneAudio'],
  korvane_audio_mute: function(id, muted) {
    if (!Module.korvaneAudioContext) return;
    korvaneAudio.channel(id).gain.gain.value = muted ? 0 : 1;
  },
  korvane_audio_loop__deps: ['$korvaneAudio'],
  korvane_audio_loop: function(id, loop) {
    var c = korvaneAudio.channels[id];
    if (c && c.clip) c.clip.loop = !!loop;
  },

  korvane_page_ready: function() {
    if (Module.korvaneReady) Module.korvaneReady();
  },
  korvane_page_covered: function() {
    return Module.korvaneCovered && Module.korvaneCovered() ? 1 : 0;
  },
});
