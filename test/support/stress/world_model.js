'use strict';

// What the stress run has put into the simulated world, and what JavaScript should see of it: the sessions by
// key in the manager's order, and their layouts converted the way the addon converts them.
const { patternBytes } = require('../world');

// UTF-16 with unpaired surrogates, as JavaScript receives it after the addon's UTF-8 conversion.
const asReceived = (text) => (text ?? '').replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');

const kIdShapes = [(n) => `app${n}.exe`, (n) => `Vendor.Player_${n}!App`, (n) => `lone\uD800${n}`, (n) => `🎵${n}`,
  (n) => `x${n}\uDC00`, (n) => `Ünïcode${n}`];

class WorldModel {
  constructor(sim, random) {
    this.sim = sim;
    this.random = random;
    this.sessions = new Map();  // key -> layout, in the manager's order
    this.made = 0;              // ids are never reused within a sequence
  }

  randomLayout(sourceAppId) {
    const { random } = this;
    const thumbnail = random.chance(0.4) ? patternBytes(random.int(1, 4096)) : null;
    return {
      sourceAppId,
      media: {
        title: random.pick(['Song', '', 'Ťitle \uD83D', 'A longer title of a track']),
        artist: random.pick(['Artist', '']),
        albumTitle: 'Album',
        albumArtist: random.pick(['Album Artist', '']),
        genres: random.pick([[], ['Pop'], ['Rock', 'Jazz', '']]),
        albumTrackCount: random.pick([0, 12, -1]),
        trackNumber: random.pick([0, 3, 2147483647]),
        thumbnail,
      },
      playback: { status: random.int(-1, 7), type: random.chance(0.8) ? random.int(-1, 5) : null },
      timeline: { startTime: 0, position: random.int(-10, 3000) * 1e6, endTime: random.int(0, 5000) * 1e6 },
    };
  }

  add() {
    const layout = this.randomLayout(this.random.pick(kIdShapes)(this.made++));
    const key = this.sim.addSession(layout);
    this.sessions.set(key, layout);
    return key;
  }

  update(key) {
    const layout = this.randomLayout(this.sessions.get(key).sourceAppId);
    this.sim.updateSession(key, layout);
    this.sessions.set(key, layout);
  }

  remove(key) {
    this.sim.removeSession(key);
    this.sessions.delete(key);
  }

  reorder() {
    const keys = [...this.sessions.keys()].sort(() => this.random.next() - 0.5);
    this.sim.setSessionOrder(keys);
    this.sessions = new Map(keys.map((key) => [key, this.sessions.get(key)]));
  }

  keys() {
    return [...this.sessions.keys()];
  }

  // The ids JavaScript sees, in the manager's order.
  ids() {
    return [...this.sessions.values()].map((layout) => asReceived(layout.sourceAppId));
  }

  // What the addon makes of a session's parts.
  static expectedId(layout) {
    return asReceived(layout.sourceAppId);
  }

  static expectedMedia(layout) {
    const { media } = layout;
    const expected = {
      title: asReceived(media.title), artist: asReceived(media.artist), albumTitle: asReceived(media.albumTitle),
      albumArtist: asReceived(media.albumArtist), genres: media.genres.map(asReceived),
      albumTrackCount: Math.max(0, media.albumTrackCount), trackNumber: Math.max(0, media.trackNumber),
    };
    if (media.thumbnail) expected.thumbnail = media.thumbnail;
    return expected;
  }

  static expectedPlayback(layout) {
    const { status, type } = layout.playback;
    return { playbackStatus: status >= 0 && status < 6 ? status : 0,
      playbackType: type !== null && type >= 0 && type < 4 ? type : 0 };
  }

  static expectedTimeline(layout) {
    return { position: layout.timeline.position / 1e7, duration: layout.timeline.endTime / 1e7 };
  }
}

module.exports = { WorldModel, asReceived };
