'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, assertNothingLeftAlive, playingSession } = require('../support/world');
const { systemOwnUnderWindows } = require('../support/addon');

const { getCurrentSession, getSessions, getSessionById } = loadAddon();

const SESSION_KEYS = ['sourceAppId', 'media', 'playback', 'timeline', 'lastUpdatedTime'];
const MEDIA_KEYS = ['title', 'artist', 'albumTitle', 'albumArtist', 'genres', 'albumTrackCount', 'trackNumber'];

describe('query functions over the session world', () => {
  beforeEach(() => freshWorld());
  afterEach(() => assertNothingLeftAlive());

  it('give null, an empty array and null when there is no session', () => {
    assert.equal(getCurrentSession(), null);
    assert.deepEqual(getSessions(), []);
    assert.equal(getSessionById('any.app'), null);
    assert.equal(getSessionById(''), null);
  });

  it('give a session object with its keys in order and every value converted', () => {
    const key = sim.addSession(playingSession('Spotify.exe'));
    sim.setCurrentSession(key);
    const before = Date.now();
    const session = getCurrentSession();
    const after = Date.now();
    assert.deepEqual(Object.keys(session), SESSION_KEYS);
    assert.equal(session.sourceAppId, 'Spotify.exe');
    assert.deepEqual(Object.keys(session.media), MEDIA_KEYS);
    assert.equal('thumbnail' in session.media, false);
    assert.deepEqual(session.media, {
      title: 'Song', artist: 'Artist', albumTitle: 'Album', albumArtist: 'Album Artist',
      genres: ['Pop'], albumTrackCount: 12, trackNumber: 3,
    });
    assert.deepEqual(Object.keys(session.playback), ['playbackStatus', 'playbackType']);
    assert.deepEqual(session.playback, { playbackStatus: 4, playbackType: 1 });
    assert.deepEqual(Object.keys(session.timeline), ['position', 'duration']);
    assert.deepEqual(session.timeline, { position: 1.5, duration: 200 });
    assert.ok(Number.isInteger(session.lastUpdatedTime));
    assert.ok(session.lastUpdatedTime >= before - 1 && session.lastUpdatedTime <= after + 1);
  });

  it('keep the list order and give the same objects from every function', () => {
    const ids = ['b.app', 'a.app', 'c.app'];
    const keys = ids.map((id) => sim.addSession(playingSession(id)));
    sim.setCurrentSession(keys[1]);
    assert.deepEqual(getSessions().map((s) => s.sourceAppId), ids);
    assert.equal(getCurrentSession().sourceAppId, 'a.app');
    assert.equal(getSessionById('c.app').sourceAppId, 'c.app');
  });

  it('ignore extra arguments', () => {
    sim.setCurrentSession(sim.addSession(playingSession('one.app')));
    assert.equal(getCurrentSession(1, 2).sourceAppId, 'one.app');
    assert.equal(getSessions('x', {}).length, 1);
    assert.equal(getSessionById('one.app', 1).sourceAppId, 'one.app');
  });

  describe('getSessionById matching', () => {
    const cases = [
      { name: 'is case-sensitive', listed: ['Music.App'], asked: 'music.app', found: null },
      { name: 'does not trim', listed: ['music.app'], asked: ' music.app', found: null },
      { name: 'matches the empty id only to an empty id', listed: ['x', ''], asked: '', found: 1 },
      { name: 'gives the first of two sessions with one id', listed: ['dup', 'dup'], asked: 'dup', found: 0 },
      { name: 'matches accents and emoji exactly', listed: ['café 🎵'], asked: 'café 🎵', found: 0 },
      { name: 'matches a replaced unpaired surrogate', listed: ['a\ud800b'], asked: 'a\ufffdb', found: 0 },
    ];
    for (const { name, listed, asked, found } of cases) {
      it(name, () => {
        listed.forEach((id, index) => sim.addSession(playingSession(id, { media: { title: `title ${index}` } })));
        const session = getSessionById(asked);
        if (found === null) assert.equal(session, null);
        else assert.equal(session.media.title, `title ${found}`);
      });
    }

    it('stops at the first match without reading later sessions', () => {
      sim.addSession(playingSession('first'));
      sim.addSession(playingSession('second'));
      getSessionById('first');
      assert.equal(sim.counter('calls.SessionList.GetAt'), 1);
      assert.equal(sim.counter('calls.Session.TryGetMediaPropertiesAsync'), 1);
    });
  });

  describe('getSessionById argument', () => {
    const invalid = [
      { label: 'no argument', args: [], type: 'undefined' },
      { label: 'a number', args: [42], type: 'number' },
      { label: 'null', args: [null], type: 'null' },
      { label: 'an object', args: [{}], type: 'object' },
      { label: 'a String object', args: [new String('x')], type: 'object' },
    ];
    for (const { label, args, type } of invalid) {
      it(`throws StringExpected for ${label} before touching Windows`, () => {
        assert.throws(() => getSessionById(...args), (error) => {
          assert.ok(error instanceof Error);
          assert.equal(error.code, 'StringExpected');
          assert.ok(error.message.includes(`\`${type}\``), error.message);
          return true;
        });
        assert.equal(sim.counter('calls.ManagerStatics.RequestAsync'), 0);
        assert.equal(sim.counter('activations'), 0);
      });
    }
  });

  describe('values', () => {
    const cases = [
      { name: 'empty and null texts give empty strings', session: { media: { title: '', artist: null } },
        check: (s) => { assert.equal(s.media.title, ''); assert.equal(s.media.artist, ''); } },
      { name: 'accents and emoji come out unchanged', session: { media: { title: 'Ça va 🎶 ñ', genres: ['J-Pop', '日本'] } },
        check: (s) => { assert.equal(s.media.title, 'Ça va 🎶 ñ'); assert.deepEqual(s.media.genres, ['J-Pop', '日本']); } },
      { name: 'an unpaired surrogate in a title becomes U+FFFD', session: { media: { title: 'x\udc00y' } },
        check: (s) => assert.equal(s.media.title, 'x\ufffdy') },
      { name: 'no genres give an empty array', session: { media: { genres: [] } },
        check: (s) => assert.deepEqual(s.media.genres, []) },
      { name: 'counts -1 and 2147483647', session: { media: { albumTrackCount: -1, trackNumber: 2147483647 } },
        check: (s) => { assert.equal(s.media.albumTrackCount, 0); assert.equal(s.media.trackNumber, 2147483647); } },
      { name: 'status 6 gives 0', session: { playback: { status: 6 } },
        check: (s) => assert.equal(s.playback.playbackStatus, 0) },
      { name: 'status -1 gives 0', session: { playback: { status: -1 } },
        check: (s) => assert.equal(s.playback.playbackStatus, 0) },
      { name: 'an absent type gives 0', session: { playback: { type: null } },
        check: (s) => assert.equal(s.playback.playbackType, 0) },
      { name: 'type 4 gives 0', session: { playback: { type: 4 } },
        check: (s) => assert.equal(s.playback.playbackType, 0) },
      { name: 'a negative position gives negative seconds', session: { timeline: { position: -15000000 } },
        check: (s) => assert.equal(s.timeline.position, -1.5) },
      { name: 'an end time of 0 gives duration 0 whatever the start', session: { timeline: { startTime: 90000000, endTime: 0 } },
        check: (s) => assert.equal(s.timeline.duration, 0) },
    ];
    for (const { name, session, check } of cases) {
      it(name, () => {
        sim.setCurrentSession(sim.addSession(playingSession('values.app', session)));
        check(getCurrentSession());
      });
    }

    const clocks = [
      { name: 'a clock before 1970 gives 0', fileTime: 116444736000000000n - 1n, expected: 0 },
      { name: 'a clock at 1970-01-01 00:00:01.2345 gives 1234', fileTime: 116444736000000000n + 12345000n, expected: 1234 },
    ];
    for (const { name, fileTime, expected } of clocks) {
      it(name, { skip: systemOwnUnderWindows('GetSystemTimePreciseAsFileTime') }, () => {
        sim.addSession(playingSession('clock.app'));
        sim.setClock(fileTime);
        assert.equal(getSessions()[0].lastUpdatedTime, expected);
      });
    }
  });

  it('obtain a manager of their own on every call, caching only the factory', () => {
    getSessions();
    getSessions();
    getCurrentSession();
    assert.equal(sim.counter('calls.ManagerStatics.RequestAsync'), 3);
  });
});
