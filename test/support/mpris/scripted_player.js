'use strict';

// A media player on the session bus, built with mpris-service and scripted by its parent over IPC. Every
// command is acknowledged once its D-Bus signal has been sent. Commands:
//   { op: 'metadata', entries: [[key, signature, value], ...] }  Metadata exactly as given, typed
//   { op: 'status', value: 'Playing' }                          PlaybackStatus
//   { op: 'rate', value: 1.5 }                                  Rate
//   { op: 'position', value: microseconds }                     what a Position read answers from now on
//   { op: 'seeked', value: microseconds }                       also sends Seeked
//   { op: 'properties', entries: [[name, signature, value], ...] }  a PropertiesChanged of exactly these
//                                                               (types unchecked, so wrong ones can be sent)
//   { op: 'exit' }
// argv[2] is the player's name: the bus name is org.mpris.MediaPlayer2.<name>.
const Player = require('mpris-service');
// The D-Bus library mpris-service itself uses: its Variant is the one it marshals.
const dbus = require(require.resolve('dbus-next', { paths: [require.resolve('mpris-service')] }));

const player = Player({ name: process.argv[2], identity: `scripted ${process.argv[2]}`, supportedInterfaces: ['player'] });
let position = 0;
player.getPosition = () => position;
player.on('error', (error) => {
  console.error(`scripted player ${process.argv[2]}: ${error.message}`);
  process.exit(3);
});

function variant(signature, value) {
  // 64-bit values travel as decimal strings, since JSON has no BigInt.
  if (signature === 'x' || signature === 't') return new dbus.Variant(signature, BigInt(value));
  return new dbus.Variant(signature, value);
}

const commands = {
  metadata({ entries }) {
    const iface = player.interfaces.player;
    iface._Metadata = Object.fromEntries(entries.map(([key, signature, value]) => [key, variant(signature, value)]));
    dbus.interface.Interface.emitPropertiesChanged(iface, { Metadata: iface._Metadata }, []);
  },
  status({ value }) {
    player.playbackStatus = value;
  },
  rate({ value }) {
    player.rate = value;
  },
  position({ value }) {
    position = value;
  },
  seeked({ value }) {
    position = value;
    player.seeked(value);
  },
  properties({ entries }) {
    player._bus.send(new dbus.Message({
      type: dbus.MessageType.SIGNAL, path: '/org/mpris/MediaPlayer2', interface: 'org.freedesktop.DBus.Properties',
      member: 'PropertiesChanged', signature: 'sa{sv}as',
      body: ['org.mpris.MediaPlayer2.Player',
        Object.fromEntries(entries.map(([name, signature, value]) => [name, variant(signature, value)])), []],
    }));
  },
  exit() {
    process.exit(0);
  },
};

process.on('message', (message) => {
  commands[message.op](message);
  process.send({ done: message.id });
});
process.on('disconnect', () => process.exit(0));
process.send({ started: true });
