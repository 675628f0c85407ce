'use strict';

const { describe, it, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { sim, faults, loadAddon, freshWorld, assertNothingLeftAlive, playingSession, patternBytes, collectGarbage } =
  require('../support/world');
const { withoutFaultShim } = require('../support/addon');

const { getSessions, getCurrentSession } = loadAddon();

const NAPI_NO_EXTERNAL_BUFFERS_ALLOWED = 22;

function withThumbnail(thumbnail, firstReadLimit, freshResultBuffer = false) {
  return sim.addSession(playingSession('art.app', { media: { thumbnail, firstReadLimit, freshResultBuffer } }));
}

describe('thumbnails', () => {
  beforeEach(() => freshWorld());
  afterEach(() => assertNothingLeftAlive());

  const sizes = [
    { name: 'a 1,000-byte image arrives byte for byte', length: 1000, expected: 1000 },
    { name: 'a 2,000,000-byte image gives exactly its first 1048576 bytes', length: 2000000, expected: 1048576 },
    { name: 'a one-byte image is kept', length: 1, expected: 1 },
  ];
  for (const { name, length, expected } of sizes) {
    it(name, () => {
      const image = patternBytes(length);
      withThumbnail(image);
      const { thumbnail } = getSessions()[0].media;
      assert.ok(Buffer.isBuffer(thumbnail));
      assert.equal(thumbnail.length, expected);
      assert.ok(thumbnail.equals(image.subarray(0, expected)));
    });
  }

  // A stream may complete its read with a buffer of its own and leave the one it was handed empty.
  for (const freshResultBuffer of [false, true]) {
    const where = freshResultBuffer ? 'a buffer of the stream\'s own' : 'the buffer it was handed';
    it(`the bytes are taken from the buffer the read completes with: ${where}`, () => {
      const image = patternBytes(3000);
      withThumbnail(image, 0, freshResultBuffer);
      const { thumbnail } = getSessions()[0].media;
      assert.ok(Buffer.isBuffer(thumbnail), 'the thumbnail is missing');
      assert.ok(thumbnail.equals(image));
    });
  }

  it('a short first read is all the thumbnail there is', () => {
    withThumbnail(patternBytes(5000), 700);
    assert.ok(getSessions()[0].media.thumbnail.equals(patternBytes(700)));
    assert.equal(sim.counter('calls.InputStream.ReadAsync'), 1);
  });

  const missing = [
    { name: 'a null thumbnail', script: () => withThumbnail(null) },
    { name: 'an empty image', script: () => withThumbnail(Buffer.alloc(0)) },
    { name: 'a stream that cannot be opened', script: () => { withThumbnail(patternBytes(10)); sim.fail({ operation: 'StreamReference.OpenReadAsync', code: 0x80070005 }); } },
    { name: 'an open that ends in error', script: () => { withThumbnail(patternBytes(10)); sim.setAsync({ operation: 'StreamReference.OpenReadAsync', mode: 'error', errorCode: 0x80004005 }); } },
    { name: 'a read that fails', script: () => { withThumbnail(patternBytes(10)); sim.fail({ operation: 'InputStream.ReadAsync', code: 0x80070005 }); } },
    { name: 'a read that is canceled', script: () => { withThumbnail(patternBytes(10)); sim.setAsync({ operation: 'InputStream.ReadAsync', mode: 'canceled', errorCode: 0x80004004 }); } },
  ];
  for (const { name, script } of missing) {
    it(`${name} leaves the thumbnail key out and the rest intact`, () => {
      script();
      const { media } = getSessions()[0];
      assert.equal(Object.prototype.hasOwnProperty.call(media, 'thumbnail'), false);
      assert.equal(Object.keys(media).length, 7);
      assert.equal(media.title, 'Song');
    });
  }

  it('two reads give two Buffers of their own', () => {
    withThumbnail(patternBytes(300));
    const first = getSessions()[0].media.thumbnail;
    const second = getSessions()[0].media.thumbnail;
    assert.ok(first.equals(second));
    first[0] ^= 0xff;
    assert.notEqual(first[0], second[0]);
    assert.equal(sim.counter('calls.StreamReference.OpenReadAsync'), 2);
  });

  it('a Buffer keeps its bytes after everything else is collected', async () => {
    withThumbnail(patternBytes(4096));
    let thumbnail = getSessions()[0].media.thumbnail;
    getSessions();
    await collectGarbage();
    assert.ok(thumbnail.equals(patternBytes(4096)));
    thumbnail = null;
    await collectGarbage();
  });

  it('in a runtime that refuses external buffers the thumbnail is a full copy', { skip: withoutFaultShim }, () => {
    withThumbnail(patternBytes(2000));
    faults.arm({ fn: 'napi_create_external_buffer', status: NAPI_NO_EXTERNAL_BUFFERS_ALLOWED, count: 1000 });
    const before = faults.calls('napi_create_buffer_copy');
    const { thumbnail } = getSessions()[0].media;
    assert.ok(thumbnail.equals(patternBytes(2000)));
    assert.equal(faults.calls('napi_create_buffer_copy'), before + 1);
  });

  const bufferFailures = [
    { name: 'the external buffer fails otherwise', fault: { fn: 'napi_create_external_buffer', status: 9 }, code: 'GenericFailure' },
    { name: 'the copy fails as well', fault: [{ fn: 'napi_create_external_buffer', status: 22 }, { fn: 'napi_create_buffer_copy', status: 9 }], code: 'GenericFailure' },
    { name: 'a status newer than this addon knows', fault: { fn: 'napi_create_external_buffer', status: 23 }, code: 'Unknown' },
  ];
  for (const { name, fault, code } of bufferFailures) {
    it(`${name}: the query throws "Failed to create napi buffer"`, { skip: withoutFaultShim }, () => {
      sim.setCurrentSession(withThumbnail(patternBytes(10)));
      for (const f of [fault].flat()) faults.arm(f);
      assert.throws(() => getCurrentSession(), (error) => {
        assert.equal(error.code, code);
        assert.equal(error.message, 'Failed to create napi buffer');
        return true;
      });
    });
  }
});
