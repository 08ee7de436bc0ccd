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

  // Each channel has a gain node for its mute; each voice a gain node for its volume. The
  // channels meet in the game's output stage (platform/host/audio_mix.h): -6 dB of headroom, then
  // a wave shaper with the same soft limiter, which never reaches full scale.
  $korvaneAudio: {
    clips: {},
    channels: {},
    output: null,
    mix: function(ctx) {
      if (!this.output) {
        var knee = 0.6, ceiling = 0.97, room = ceiling - knee, n = 4097;
        var curve = new Float32Array(n);
        for (var i = 0; i < n; ++i) {
          var x = 2 * i / (n - 1) - 1, size = Math.abs(x);
          var y = size <= knee ? size : knee + room * Math.tanh((size - knee) / room);
          curve[i] = x < 0 ? -y : y;
        }
        var shaper = ctx.createWaveShaper();
        shaper.curve = curve;
        shaper.connect(ctx.destination);
        this.output = ctx.createGain();
        this.output.gain.value = 0.5;
        this.output.connect(shaper);
      }
      return this.output;
    },
    channel: function(id) {
      var ctx = Module.korvaneAudioContext;
      var c = this.channels[id];
      if (!c) {
        c = {gain: ctx.createGain(), clip: null, waiting: null, shots: []};
        c.gain.connect(this.mix(ctx));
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
    // A clip needs no audio context: the context is made at the first tap, not while the
    // page starts.
    if (!window.AudioBuffer || count <= 0) return;
    var buffer = new AudioBuffer({length: count, sampleRate: rate});
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    name = UTF8ToString(name);
    korvaneAudio.clips[name] = buffer;
    // Music asked for while the worker was still making it starts now.
    Object.values(korvaneAudio.channels).forEach(function(c) {
      if (!c.waiting || c.waiting.clip !== name) return;
      c.clip = korvaneAudio.voice(c, name, c.waiting.loop, c.waiting.volume);
      c.waiting = null;
    });
  },
  korvane_audio_play__deps: ['$korvaneAudio'],
  korvane_audio_play: function(id, clip, loop, muted, volume) {
    if (!Module.korvaneAudioContext) return;
    var c = korvaneAudio.channel(id);
    if (c.clip) c.clip.stop();
    c.gain.gain.value = muted ? 0 : 1;
    clip = UTF8ToString(clip);
    c.clip = korvaneAudio.voice(c, clip, !!loop, volume);
    c.waiting = c.clip ? null : {clip: clip, loop: !!loop, volume: volume};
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
    c.waiting = null;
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
    if (c && c.waiting) c.waiting.loop = !!loop;
  },

  korvane_page_progress: function(done) {
    if (Module.korvaneProgress) Module.korvaneProgress(done);
  },
  korvane_page_ready: function() {
    if (Module.korvaneReady) Module.korvaneReady();
  },
  korvane_page_covered:
      function() { return Module.korvaneCovered && Module.korvaneCovered() ? 1 : 0; },
  korvane_page_scene: function(scene) {
    if (Module.korvaneScene) Module.korvaneScene(UTF8ToString(scene));
  },
  korvane_page_announce: function(text) {
    if (Module.korvaneAnnounce) Module.korvaneAnnounce(UTF8ToString(text));
  },
  korvane_page_cannot_play: function(why) {
    if (Module.korvaneCannotPlay) Module.korvaneCannotPlay(UTF8ToString(why));
  },
  korvane_page_languages__deps: ['$korvaneText'],
  korvane_page_languages: function() {
    return korvaneText((navigator.languages || [navigator.language || '']).join('\n'));
  },
});
