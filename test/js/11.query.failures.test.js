'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, loadAddon, freshWorld, assertNothingLeftAlive, playingSession } = require('../support/world');
const { systemOwnUnderWindows } = require('../support/addon');
const { systemMessage } = require('../support/system_message');

const { getCurrentSession, getSessions, getSessionById } = loadAddon();

const E_ACCESSDENIED = 0x80070005;
const DENIED = systemMessage('Access is denied. (0x80070005)');

// Runs `fn` and gives what JavaScript saw: the value, or {thrown: {code, message}}.
function outcome(fn) {
  try {
    return fn();
  } catch (error) {
    assert.ok(error instanceof Error);
    assert.ok(Object.prototype.hasOwnProperty.call(error, 'code'));
    return { thrown: { code: error.code, message: error.message } };
  }
}
const thrown = (message, code = 'GenericFailure') => ({ thrown: { code, message } });

describe('query functions when Windows fails', () => {
  beforeEach(() => freshWorld());
  afterEach(() => assertNothingLeftAlive());

  describe('a manager that cannot be obtained is thrown by all three', () => {
    // The combase row comes first: a factory, once activated, stays cached for the life of the process.
    const cases = [
      { name: 'combase.dll unavailable', script: () => sim.setLibraryAvailable('combase.dll', false),
        message: systemMessage('ClassFactory cannot supply requested class (0x80040111)'),
        skip: systemOwnUnderWindows('LoadLibraryA') },
      { name: 'RequestAsync failing', script: () => sim.fail({ operation: 'ManagerStatics.RequestAsync', code: E_ACCESSDENIED }),
        message: DENIED },
      { name: 'RequestAsync ending in error', script: () => sim.setAsync({ operation: 'ManagerStatics.RequestAsync', mode: 'error', errorCode: 0x80004005 }),
        message: systemMessage('Unspecified error (0x80004005)') },
      { name: 'RequestAsync giving a null manager', script: () => sim.setAsync({ operation: 'ManagerStatics.RequestAsync', mode: 'nullResult' }),
        message: systemMessage('The operation completed successfully. (0x00000000)') },
      { name: 'an error with restricted information', script: () => sim.fail({
          operation: 'ManagerStatics.RequestAsync', code: E_ACCESSDENIED, errorInfo: true,
          description: 'plain', restrictedDescription: 'The session service is off.' }),
        message: 'The session service is off. (0x80070005)' },
      { name: 'an error whose information is about another code', script: () => sim.fail({
          operation: 'ManagerStatics.RequestAsync', code: E_ACCESSDENIED, errorInfo: true,
          restrictedDescription: 'unrelated', detailsCode: 0x80004005 }),
        message: DENIED },
      { name: 'an unknown code without information', script: () => sim.fail({ operation: 'ManagerStatics.RequestAsync', code: 0x80991234 }),
        message: '0x80991234' },
    ];
    for (const { name, script, message, skip = false } of cases) {
      it(name, { skip }, () => {
        sim.addSession(playingSession('present.app'));
        script();
        assert.deepEqual(outcome(() => getCurrentSession()), thrown(message));
        assert.deepEqual(outcome(() => getSessions()), thrown(message));
        assert.deepEqual(outcome(() => getSessionById('present.app')), thrown(message));
      });
    }
  });

  describe('failures around the session list', () => {
    const cases = [
      { name: 'GetCurrentSession fails', fault: { operation: 'Manager.GetCurrentSession' }, current: null },
      { name: 'GetCurrentSession gives null', fault: { operation: 'Manager.GetCurrentSession', returnNull: true }, current: null },
      { name: 'GetSessions fails', fault: { operation: 'Manager.GetSessions' }, list: [], byId: null },
      { name: 'GetSessions gives null', fault: { operation: 'Manager.GetSessions', returnNull: true }, list: [], byId: null },
      { name: 'Size fails', fault: { operation: 'SessionList.get_Size' }, list: [], byId: null },
      { name: 'GetAt fails for the first index', fault: { operation: 'SessionList.GetAt', index: 0 }, list: ['b.app'], byId: null },
      { name: 'GetAt gives null for the first index', fault: { operation: 'SessionList.GetAt', index: 0, returnNull: true }, list: ['b.app'], byId: null },
      { name: 'the id of the first session cannot be read', fault: { operation: 'Session.get_SourceAppUserModelId', callIndex: 0 },
        list: ['b.app'], byId: null },
    ];
    for (const { name, fault, current, list, byId } of cases) {
      it(name, () => {
        const first = sim.addSession(playingSession('a.app'));
        sim.addSession(playingSession('b.app'));
        sim.setCurrentSession(first);
        sim.fail({ code: E_ACCESSDENIED, ...fault });
        if (current !== undefined) assert.equal(getCurrentSession(), current);
        if (list !== undefined) assert.deepEqual(getSessions().map((s) => s.sourceAppId), list);
        if (byId !== undefined) {
          sim.reset(); sim.setMtaJoined(true);
          sim.addSession(playingSession('a.app'));
          sim.addSession(playingSession('b.app'));
          sim.fail({ code: E_ACCESSDENIED, ...fault });
          assert.equal(getSessionById('a.app'), byId);
        }
      });
    }
  });

  describe('a session whose snapshot cannot be built', () => {
    const cases = [
      { name: 'without media properties', script: (key) => sim.fail({ operation: 'Session.TryGetMediaPropertiesAsync', session: key, code: E_ACCESSDENIED }),
        message: 'Failed to get media properties' },
      { name: 'whose media properties are null', script: (key) => sim.setAsync({ operation: 'Session.TryGetMediaPropertiesAsync', session: key, mode: 'nullResult' }),
        message: 'Failed to get media properties' },
      { name: 'whose title fails', script: (key) => sim.fail({ operation: 'MediaProperties.get_Title', session: key, code: E_ACCESSDENIED }),
        message: DENIED },
      { name: 'whose genre count fails', script: (key) => sim.fail({ operation: 'GenreList.get_Size', session: key, code: E_ACCESSDENIED }),
        message: DENIED },
      { name: 'whose playback info is null', script: (key) => sim.fail({ operation: 'Session.GetPlaybackInfo', session: key, returnNull: true }),
        message: systemMessage('The operation completed successfully. (0x00000000)') },
      { name: 'whose status fails', script: (key) => sim.fail({ operation: 'PlaybackInfo.get_PlaybackStatus', session: key, code: E_ACCESSDENIED }),
        message: DENIED },
      { name: 'whose timeline fails', script: (key) => sim.fail({ operation: 'Session.GetTimelineProperties', session: key, code: E_ACCESSDENIED }),
        message: DENIED },
      { name: 'whose end time fails', script: (key) => sim.fail({ operation: 'TimelineProperties.get_EndTime', session: key, code: E_ACCESSDENIED }),
        message: DENIED },
    ];
    for (const { name, script, message } of cases) {
      it(`${name}: skipped by getSessions, thrown by getCurrentSession and getSessionById`, () => {
        sim.addSession(playingSession('good.app'));
        const broken = sim.addSession(playingSession('broken.app'));
        sim.addSession(playingSession('also-good.app'));
        sim.setCurrentSession(broken);
        script(broken);
        assert.deepEqual(getSessions().map((s) => s.sourceAppId), ['good.app', 'also-good.app']);
        assert.deepEqual(outcome(() => getCurrentSession()), thrown(message));
        assert.deepEqual(outcome(() => getSessionById('broken.app')), thrown(message));
        assert.equal(getSessionById('good.app').sourceAppId, 'good.app');
      });
    }

    it('whose id cannot be read: skipped by getSessions, null from getCurrentSession', () => {
      const broken = sim.addSession(playingSession('broken.app'));
      sim.addSession(playingSession('good.app'));
      sim.setCurrentSession(broken);
      sim.fail({ operation: 'Session.get_SourceAppUserModelId', session: broken, code: E_ACCESSDENIED });
      assert.deepEqual(getSessions().map((s) => s.sourceAppId), ['good.app']);
      assert.equal(getCurrentSession(), null);
      assert.equal(sim.counter('calls.Session.TryGetMediaPropertiesAsync'), 1);
    });

    it('whose genres fail or one genre fails: still reported', () => {
      sim.addSession(playingSession('genres.app', { media: { genres: ['a', 'b', 'c'] } }));
      sim.fail({ operation: 'GenreList.GetAt', index: 1, code: E_ACCESSDENIED });
      assert.deepEqual(getSessions()[0].media.genres, ['a', 'c']);
      sim.fail({ operation: 'MediaProperties.get_Genres', code: E_ACCESSDENIED });
      assert.deepEqual(getSessions()[0].media.genres, []);
    });

    it('whose playback type fails: type 0', () => {
      sim.addSession(playingSession('type.app', { playback: { type: 2 } }));
      sim.fail({ operation: 'PlaybackTypeReference.get_Value', code: E_ACCESSDENIED });
      assert.equal(getSessions()[0].playback.playbackType, 0);
    });
  });

  describe('slow Windows operations', () => {
    for (const mode of ['delayed', 'duringPutCompleted']) {
      it(`wait for every operation completing ${mode}`, () => {
        for (const operation of ['ManagerStatics.RequestAsync', 'Session.TryGetMediaPropertiesAsync',
          'StreamReference.OpenReadAsync', 'InputStream.ReadAsync']) {
          sim.setAsync({ operation, mode, delayMs: 5 });
        }
        sim.addSession(playingSession('slow.app', { media: { thumbnail: Buffer.from('cover') } }));
        const [session] = getSessions();
        assert.equal(session.media.title, 'Song');
        assert.equal(session.media.thumbnail.toString(), 'cover');
        // A late completion may already have happened when Status is read (no event then); completing inside
        // put_Completed always needs the event. The stand-in counts the events it emulates; Windows' are its own.
        if (process.platform === 'win32') return;
        if (mode === 'duringPutCompleted') assert.equal(sim.counter('events.created'), 4);
        else assert.ok(sim.counter('events.created') >= 1);
        assert.equal(sim.counter('events.closed'), sim.counter('events.created'));
      });
    }
  });
});
