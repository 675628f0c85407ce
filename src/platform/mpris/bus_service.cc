/*
 * Follows the media players on the D-Bus session bus from one thread and turns their replies and
 * signals into session objects and events. obtain() starts that thread and waits for it; run()
 * connects, serves and cleans up. Replies and signals change a player's state, update() hands that
 * state to its session, publish() copies the session list and current session under mutex_, and
 * events are posted to a separate queue. The player and pending-call maps belong to the bus thread
 * and take no lock; other threads use the published copies, manager list and start state, under
 * mutexes.
 */
#include "platform/mpris/bus_service.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/mpris/manager_object.h"
#include "platform/mpris/session_bus_address.h"

namespace velmora::mpris {
namespace {

using namespace std::chrono_literals;

constexpr char kPlayerPrefix[] = "org.mpris.MediaPlayer2.";
constexpr char kPlayerPath[] = "/org/mpris/MediaPlayer2";
constexpr char kPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
constexpr char kPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// How long one call to a player (or to the bus) may take before it counts as unanswered.
constexpr auto kCallTimeout = 2000ms;
// How long obtain() waits for a new service to connect and read the players present.
constexpr auto kStartTimeout = 10s;
// Players never signal Position, and some signal Seeked before the seek has landed: the position of a playing
// or paused player is read again this often, which bounds any drift or stale seek.
constexpr auto kResyncInterval = 2s;
// The longest the bus thread sleeps without looking at deadlines.
constexpr auto kLongestSleep = 250ms;

// HRESULT_FROM_WIN32 of ERROR_SERVICE_NOT_ACTIVE and ERROR_TIMEOUT.
constexpr HRESULT kNoBus = static_cast<HRESULT>(0x80070426u);
constexpr HRESULT kBusTimeout = static_cast<HRESULT>(0x800705B4u);

// sizeof counts the terminating NUL, so the prefix is 23 characters long and at least one more
// must follow. This refuses the bare "org.mpris.MediaPlayer2", which the arg0namespace match rule
// lets through.
bool is_player_name(const char* name) {
  return name != nullptr && std::strncmp(name, kPlayerPrefix, sizeof kPlayerPrefix - 1) == 0 &&
         name[sizeof kPlayerPrefix - 1] != '\0';
}

unique_message method_call(const char* destination, const char* path, const char* interface, const char* member) {
  return unique_message(dbus_message_new_method_call(destination, path, interface, member));
}

// Leaves the message null when any step fails; call() accepts a null message and sends nothing.
unique_message properties_call(const std::string& bus_name, const char* member) {
  auto message = method_call(bus_name.c_str(), kPlayerPath, kPropertiesInterface, member);
  // A player that has just left must not be started again by the bus to answer.
  if (message) dbus_message_set_auto_start(message.get(), FALSE);
  const char* interface = kPlayerInterface;
  if (message && !dbus_message_append_args(message.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
    message.reset();
  }
  return message;
}

// Holds the call's id rather than a pointer into pending_, so finish_call() can notice that the
// entry has gone.
struct ReplyTag {
  BusService* service;
  std::uint64_t id;
};

std::mutex process_mutex;
// The running service of the process; replaced when it has ended.
std::shared_ptr<BusService>& process_service() {
  // The holder is allocated once and not deleted, so no destructor releases the service at process
  // exit while its detached thread may still be running.
  static auto* instance = new std::shared_ptr<BusService>;
  return *instance;
}

}  // namespace

// process_mutex stays held during the whole wait, so simultaneous callers queue up and then share
// the service that started. A start that failed or timed out is not stored, and the next caller
// tries afresh.
Outcome<std::shared_ptr<BusService>, StartFailure> BusService::obtain() {
  std::lock_guard process_lock(process_mutex);
  std::shared_ptr<BusService>& running = process_service();
  if (running) {
    std::lock_guard lock(running->mutex_);
    if (!running->ended_) return running;
  }
  running.reset();
  auto service = std::make_shared<BusService>();
  try {
    // The thread's own shared_ptr keeps the service alive until run() returns, even when this
    // function gives up and drops its reference.
    std::thread([service] { service->run(); }).detach();
  } catch (const std::system_error&) {
    return StartFailure{E_OUTOFMEMORY, "No thread could be started for the D-Bus session bus"};
  }
  std::unique_lock lock(service->start_mutex_);
  if (!service->started_.wait_for(lock, kStartTimeout, [&] { return service->start_state_ != StartState::Starting; })) {
    // start_mutex_ is held again here, and serve() reads the flag under it on each pass, so a
    // thread nobody waits for any longer leaves by itself.
    service->abandoned_ = true;
    return StartFailure{kBusTimeout, "The D-Bus session bus did not answer in time"};
  }
  if (service->start_state_ == StartState::Failed) return service->start_failure_;
  running = service;
  return service;
}

std::vector<platform::com_ptr<SessionObject>> BusService::sessions() const {
  std::lock_guard lock(mutex_);
  std::vector<platform::com_ptr<SessionObject>> list;
  list.reserve(published_sessions_.size());
  // Each clone has a reference of its own, so the caller's list stays usable after publish() has
  // replaced the published one.
  for (const auto& session : published_sessions_) list.push_back(session.clone());
  return list;
}

platform::com_ptr<SessionObject> BusService::current_session() const {
  std::lock_guard lock(mutex_);
  return published_current_.clone();
}

void BusService::add_manager(ManagerObject* manager) {
  std::lock_guard lock(managers_mutex_);
  managers_.push_back(manager);
}

void BusService::forget_manager(ManagerObject* manager) {
  std::lock_guard lock(managers_mutex_);
  std::erase(managers_, manager);
}

// A manager whose last Release has begun cannot be revived; it leaves the list before it is freed, and it takes
// this lock to leave, so every pointer seen here is still allocated.
std::vector<platform::com_ptr<ManagerObject>> BusService::live_managers() const {
  std::lock_guard lock(managers_mutex_);
  std::vector<platform::com_ptr<ManagerObject>> live;
  for (ManagerObject* manager : managers_) {
    // try_add_ref() has already counted the reference, so attach() takes it over; counting again
    // would keep the manager from ever being freed.
    if (manager->try_add_ref()) live.push_back(platform::com_ptr<ManagerObject>::attach(manager));
  }
  return live;
}

// The first outcome wins. That lets end_of_bus() report a failure without looking: after Ready, or
// after a more exact failure, it changes nothing.
void BusService::finish_start(StartState state, StartFailure failure) {
  {
    std::lock_guard lock(start_mutex_);
    if (start_state_ != StartState::Starting) return;
    start_state_ = state;
    start_failure_ = std::move(failure);
  }
  started_.notify_all();
}

void BusService::run() {
  // The queue comes first because the functions that post events use events_ without checking it.
  // end_of_bus() follows on each path, so a failed start is cleaned up the same way as a lost bus.
  events_ = EventQueue::start();
  if (!events_) {
    finish_start(StartState::Failed, {E_OUTOFMEMORY, "No thread could be started for the D-Bus session events"});
  } else if (connect()) {
    serve();
  }
  end_of_bus();
}

bool BusService::connect() {
  dbus_threads_init_default();
  auto address = session_bus_address();
  if (!address) {
    finish_start(StartState::Failed, {kNoBus, address.take_error().reason});
    return false;
  }
  ScopedDBusError error;
  // A private connection: the process's shared one may belong to another library, with its own dispatching.
  connection_.reset(dbus_connection_open_private(address.value().c_str(), error.get()));
  // With this set to true, libdbus would end the whole process when the bus disconnects; here a
  // lost bus just ends serve().
  if (connection_) dbus_connection_set_exit_on_disconnect(connection_.get(), FALSE);
  if (!connection_ || !dbus_bus_register(connection_.get(), error.get())) {
    finish_start(StartState::Failed, {kNoBus, "Cannot connect to the D-Bus session bus at " + address.value() + ": " +
                                                  (error.is_set() ? error.message() : "no connection")});
    return false;
  }
  // The filter gets a bare pointer to this service, so end_of_bus() removes it before the
  // connection is let go.
  dbus_connection_add_filter(connection_.get(), &BusService::filter, this, nullptr);
  const char* rules[] = {
      "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
      "arg0namespace='org.mpris.MediaPlayer2'",
      "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
      "path='/org/mpris/MediaPlayer2',arg0='org.mpris.MediaPlayer2.Player'",
      "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked',path='/org/mpris/MediaPlayer2'",
  };
  for (const char* rule : rules) {
    // Passing an error makes libdbus wait for the bus's answer, so a refused rule is known at
    // once. Signals arriving meanwhile stay queued until serve() dispatches them.
    dbus_bus_add_match(connection_.get(), rule, error.get());
    if (error.is_set()) {
      finish_start(StartState::Failed,
                   {kNoBus, std::string("The D-Bus session bus refused a match rule: ") + error.message()});
      return false;
    }
  }
  // Sent after the rules are in place: a player appearing around this moment is then found by
  // signal, by the list or by both, and handle_reply() skips a name it already knows. In the
  // opposite order, one arriving in between would be missed.
  call(method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListNames"), CallKind::ListNames, {}, 0,
       true);
  return true;
}

void BusService::serve() {
  DBusConnection* connection = connection_.get();
  for (;;) {
    {
      std::lock_guard lock(start_mutex_);
      if (abandoned_) return;
    }
    const bool more = dbus_connection_get_dispatch_status(connection) == DBUS_DISPATCH_DATA_REMAINS;
    auto sleep = kLongestSleep;
    const auto now = Clock::now();
    for (const auto& [id, pending] : pending_) {
      sleep = std::min(sleep, std::chrono::duration_cast<std::chrono::milliseconds>(pending.deadline - now));
    }
    // Queued messages must not wait, hence 0. Otherwise the nearest deadline decides: one 40 ms
    // off gives 40, no pending call gives 250, and one already past gives a negative span that is
    // raised to 1, since libdbus takes -1 as a wait without end.
    const int timeout_ms = more ? 0 : static_cast<int>(std::max<std::int64_t>(1, sleep.count()));
    if (!dbus_connection_read_write_dispatch(connection, timeout_ms)) return;  // the bus went away
    expire_calls();
    resync_positions();
  }
}

// The order matters. The waiting caller is answered first, and pending calls are cancelled so that
// their replies no longer arrive. ended_ is set before the sessions close, so an obtain() made in
// answer to the closing events starts a new service. Removing players still posts events, so the
// queue is finished after that.
void BusService::end_of_bus() {
  finish_start(StartState::Failed, {kNoBus, "The D-Bus session bus went away"});
  for (auto& [id, pending] : pending_) dbus_pending_call_cancel(pending.call.get());
  pending_.clear();
  // remove_player() erases from players_, so the names are copied before any is removed.
  std::vector<std::string> names;
  for (const auto& [name, player] : players_) names.push_back(name);
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
  }
  for (const std::string& name : names) remove_player(name);
  if (events_) events_->finish();
  if (connection_) dbus_connection_remove_filter(connection_.get(), &BusService::filter, this);
  connection_.reset();
}

DBusHandlerResult BusService::filter(DBusConnection* connection, DBusMessage* message, void* self) {
  if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL) static_cast<BusService*>(self)->on_signal(message);
  // Returned even for signals used here, so that libdbus carries on with its own handling, which
  // other messages such as method calls also need.
  return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

// The filter sees whatever reaches the connection, not just what the match rules asked for, so
// interface, member and sender or path are tested here again.
void BusService::on_signal(DBusMessage* message) {
  if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
    if (dbus_message_has_sender(message, DBUS_SERVICE_DBUS)) on_name_owner_changed(message);
  } else if (dbus_message_is_signal(message, kPropertiesInterface, "PropertiesChanged")) {
    if (dbus_message_has_path(message, kPlayerPath)) on_properties_changed(message);
  } else if (dbus_message_is_signal(message, kPlayerInterface, "Seeked")) {
    if (dbus_message_has_path(message, kPlayerPath)) on_seeked(message);
  }
}

void BusService::on_name_owner_changed(DBusMessage* message) {
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &old_owner, DBUS_TYPE_STRING,
                             &new_owner, DBUS_TYPE_INVALID) ||
      !is_player_name(name)) {
    return;
  }
  // A name that passes straight from one owner to another counts as a departure and an arrival:
  // the old session closes and a new one is made. The contains() test also replaces a player
  // already known when the signal names no old owner.
  if (*old_owner != '\0' || players_.contains(name)) remove_player(name);
  if (*new_owner != '\0') add_player(name, new_owner, false);
}

void BusService::on_properties_changed(DBusMessage* message) {
  DBusMessageIter arguments;
  if (!dbus_message_iter_init(message, &arguments) || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING) {
    return;
  }
  const char* interface = nullptr;
  dbus_message_iter_get_basic(&arguments, &interface);
  if (std::strcmp(interface, kPlayerInterface) != 0 || !dbus_message_iter_next(&arguments)) return;
  // Keeps the place of the dictionary of changed values before `arguments` moves on to the list of
  // invalidated names that follows it.
  DBusMessageIter changed = arguments;
  // Properties invalidated without their values: read them all again.
  bool invalidated = false;
  if (dbus_message_iter_next(&arguments) && dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
    DBusMessageIter name;
    dbus_message_iter_recurse(&arguments, &name);
    invalidated = dbus_message_iter_get_arg_type(&name) == DBUS_TYPE_STRING;
  }
  for (const std::string& bus_name : players_owned_by(dbus_message_get_sender(message))) {
    // One connection may own several player names, and reading the dictionary can move the
    // iterator, so each player starts from a fresh copy.
    DBusMessageIter dictionary = changed;
    apply_properties(bus_name, &dictionary);
    if (invalidated) read_player(bus_name, false);
  }
}

void BusService::on_seeked(DBusMessage* message) {
  DBusMessageIter arguments;
  if (!dbus_message_iter_init(message, &arguments)) return;
  DBusMessageIter value = arguments;
  const int type = dbus_message_iter_get_arg_type(&value);
  if (type != DBUS_TYPE_INT64 && type != DBUS_TYPE_UINT64 && type != DBUS_TYPE_INT32) return;
  dbus_int64_t position = 0;
  // libdbus writes as many bytes as the type has; four bytes written into the 64-bit variable
  // would lose the sign of a negative value, so they go through a 32-bit one.
  if (type == DBUS_TYPE_INT32) {
    dbus_int32_t narrow = 0;
    dbus_message_iter_get_basic(&value, &narrow);
    position = narrow;
  } else {
    dbus_message_iter_get_basic(&value, &position);
  }
  const auto now = Clock::now();
  for (const std::string& bus_name : players_owned_by(dbus_message_get_sender(message))) {
    Player& player = players_.at(bus_name);
    player.state.set_position(position, now);
    if (!player.listed) continue;
    // The session gets the new position before the event is posted, so a handler reading it on the
    // event thread does not find the old one.
    player.session->update(player.state);
    post_session_event(player, SessionEvent::TimelinePropertiesChanged);
    // Some players (mpv-mpris) signal where a seek was asked to land before it has landed; the read after it
    // gives where the player really is.
    read_position(bus_name);
  }
}

// Signals carry the sender's unique connection name, such as ":1.42", while players_ is keyed by
// well-known names, hence the search by owner. A player whose owner is not yet known has an empty
// one and matches no signal.
std::vector<std::string> BusService::players_owned_by(const char* owner) const {
  std::vector<std::string> names;
  if (owner == nullptr) return names;
  for (const auto& [name, player] : players_) {
    if (player.owner == owner) names.push_back(name);
  }
  return names;
}

// Sends a method call and files it in pending_ under a fresh id. The reply is dispatched by
// serve() on this same thread, so it cannot arrive before the notification and the entry are in
// place. `generation` ties the reply to one stay of the player on the bus, and `initial` makes the
// start wait for it.
void BusService::call(unique_message message, CallKind kind, const std::string& bus_name, std::uint64_t generation,
                      bool initial) {
  DBusPendingCall* raw = nullptr;
  // The deadline is ours (expire_calls), so the call itself never times out by libdbus's clock.
  if (!message || !dbus_connection_send_with_reply(connection_.get(), message.get(), &raw, DBUS_TIMEOUT_INFINITE) ||
      raw == nullptr) {
    return;
  }
  unique_pending_call pending(raw);
  const std::uint64_t id = next_call_id_++;
  auto* tag = new ReplyTag{this, id};
  if (!dbus_pending_call_set_notify(raw, &BusService::on_reply, tag,
                                    [](void* data) { delete static_cast<ReplyTag*>(data); })) {
    // The notification was not installed, so libdbus will not free the tag; on success its free
    // function does, and deleting it here as well would free it twice.
    delete tag;
    dbus_pending_call_cancel(raw);
    return;
  }
  // Counted only once the call is really under way, as just a filed call is counted down again by
  // finish_call().
  if (initial) ++initial_calls_;
  pending_.emplace(id,
                   PendingCall{std::move(pending), Clock::now() + kCallTimeout, kind, bus_name, generation, initial});
}

void BusService::on_reply(DBusPendingCall* call, void* data) {
  auto* tag = static_cast<ReplyTag*>(data);
  unique_message reply(dbus_pending_call_steal_reply(call));
  tag->service->finish_call(tag->id, reply.get());
}

// Both a reply and an expiry end here, the latter with a null `reply`. The entry leaves pending_
// first, because handling it may send further calls and add to the same map.
void BusService::finish_call(std::uint64_t id, DBusMessage* reply) {
  auto found = pending_.find(id);
  if (found == pending_.end()) return;
  PendingCall call = std::move(found->second);
  pending_.erase(found);
  handle_reply(call, reply);
  // Counting down after handle_reply() keeps the start open while replies lead to more initial
  // calls. With two players listed, ListNames makes the count 1, their owner and property calls
  // raise it to 5, and this takes it to 4; the last of those four replies then publishes and
  // reports Ready.
  if (call.initial && --initial_calls_ == 0) {
    (void)publish();  // nobody has a manager of this service yet
    finish_start(StartState::Ready);
  }
}

void BusService::expire_calls() {
  const auto now = Clock::now();
  // finish_call() changes pending_, so the ids are gathered before any call is ended.
  std::vector<std::uint64_t> expired;
  for (const auto& [id, pending] : pending_) {
    if (pending.deadline <= now) expired.push_back(id);
  }
  for (std::uint64_t id : expired) {
    // Cancelled first, so that a late answer no longer reaches on_reply().
    dbus_pending_call_cancel(pending_.at(id).call.get());
    finish_call(id, nullptr);
  }
}

void BusService::handle_reply(const PendingCall& call, DBusMessage* reply) {
  // An error reply counts as no answer, just like a call that expired.
  const bool answered = reply != nullptr && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
  if (call.kind == CallKind::ListNames) {
    DBusMessageIter arguments;
    std::vector<std::string> names;
    if (answered && dbus_message_iter_init(reply, &arguments) &&
        dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_ARRAY) {
      DBusMessageIter name;
      dbus_message_iter_recurse(&arguments, &name);
      while (dbus_message_iter_get_arg_type(&name) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus_message_iter_get_basic(&name, &text);
        if (is_player_name(text)) names.emplace_back(text);
        dbus_message_iter_next(&name);
      }
    }
    // add_player() numbers players as they come, so sorting gives those present at start an order
    // that does not depend on how the bus lists them.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (!players_.contains(name)) add_player(name, {}, true);
    }
    return;
  }
  auto found = players_.find(call.bus_name);
  // A player may leave and return under the same name while a call is on its way. If it left as
  // generation 3 and came back as 7, the answer to a call made for 3 is dropped here instead of
  // changing the new player.
  if (found == players_.end() || found->second.generation != call.generation) return;
  Player& player = found->second;
  if (call.kind == CallKind::NameOwner) {
    const char* owner = nullptr;
    if (answered && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID)) {
      player.owner = owner;
    }
    return;
  }
  DBusMessageIter arguments;
  const bool has_value = answered && dbus_message_iter_init(reply, &arguments);
  if (call.kind == CallKind::Position) {
    if (!has_value || dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_VARIANT) return;
    DBusMessageIter value;
    dbus_message_iter_recurse(&arguments, &value);
    if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_INT64) return;
    dbus_int64_t position = 0;
    dbus_message_iter_get_basic(&value, &position);
    player.state.set_position(position, Clock::now());
    if (player.listed) player.session->update(player.state);
    return;
  }
  // CallKind::PlayerProperties: the first read lists the player, answered or not.
  if (answered && player.owner.empty()) {
    if (const char* sender = dbus_message_get_sender(reply)) player.owner = sender;
  }
  if (has_value) apply_properties(call.bus_name, &arguments);
  // Listing even without an answer keeps a player that does not reply visible, with the state it
  // has so far. Later property reads find it listed and skip this.
  if (!player.listed) list_player(player);
}

void BusService::read_player(const std::string& bus_name, bool initial) {
  const Player& player = players_.at(bus_name);
  call(properties_call(bus_name, "GetAll"), CallKind::PlayerProperties, bus_name, player.generation, initial);
}

// At most one read of a player's position is on the way: players that send Seeked all the time cost one
// read per answer, not one per signal.
void BusService::read_position(const std::string& bus_name) {
  for (const auto& [id, pending] : pending_) {
    if (pending.kind == CallKind::Position && pending.bus_name == bus_name) return;
  }
  auto message = properties_call(bus_name, "Get");
  const char* property = "Position";
  if (message && !dbus_message_append_args(message.get(), DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) return;
  // A null message from properties_call() also gets here, and call() drops it.
  call(std::move(message), CallKind::Position, bus_name, players_.at(bus_name).generation, false);
}

void BusService::resync_positions() {
  const auto now = Clock::now();
  if (now < next_resync_) return;
  // Counted from now rather than from the missed due time, so a delayed pass is not followed by a
  // burst of extra rounds.
  next_resync_ = now + kResyncInterval;
  for (const auto& [name, player] : players_) {
    if (player.listed && (player.state.status == 4 || player.state.status == 5)) read_position(name);
  }
}

// Creates the player and its session but does not list it: it stays out of publish() until its
// first property read ends. An empty `owner` means the name came from ListNames, which gives no
// owners, so the bus is asked for it as well.
void BusService::add_player(const std::string& bus_name, const std::string& owner, bool initial) {
  Player player;
  player.owner = owner;
  player.order = next_order_++;
  player.generation = next_generation_++;
  // The session is named by what follows the 23-character prefix: "org.mpris.MediaPlayer2.example"
  // becomes "example".
  player.session = standin::make_object<SessionObject>(bus_name.substr(sizeof kPlayerPrefix - 1));
  if (!player.session) return;
  players_.emplace(bus_name, std::move(player));
  if (owner.empty()) {
    auto message = method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetNameOwner");
    const char* name = bus_name.c_str();
    if (message && dbus_message_append_args(message.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID)) {
      call(std::move(message), CallKind::NameOwner, bus_name, players_.at(bus_name).generation, initial);
    }
  }
  read_player(bus_name, initial);
}

void BusService::list_player(Player& player) {
  player.listed = true;
  // Players present at start all count as having arrived together; ties go to the earlier in the list.
  const bool starting = initial_calls_ > 0;
  // Replaces the stamps that apply_properties() took a moment earlier while handling the first
  // reply; otherwise the order in which players answered would decide which is current at start.
  player.active_at = starting ? 1 : next_stamp();
  if (player.state.status == 4) player.playing_since = starting ? 1 : next_stamp();
  player.session->update(player.state);
  if (starting) return;  // published, without events, when the first read ends
  publish_with_events(true);
}

// The player leaves the map before publish() runs, so neither the new list nor the choice of
// current session can include it. Calls still pending for it stay filed, and their replies are
// dropped by the check in handle_reply(). A player that was never listed leaves without events.
void BusService::remove_player(const std::string& bus_name) {
  auto found = players_.find(bus_name);
  if (found == players_.end()) return;
  Player player = std::move(found->second);
  players_.erase(found);
  player.session->close();
  if (player.listed) publish_with_events(true);
}

void BusService::apply_properties(const std::string& bus_name, DBusMessageIter* dictionary) {
  Player& player = players_.at(bus_name);
  const PropertyChanges changes = apply_player_properties(player.state, dictionary, Clock::now());
  if (changes.playback) {
    const bool playing = player.state.status == 4;
    // Stamped just when playing begins: a change of playback data during play keeps the earlier
    // stamp, and so the player's rank in publish(). Zero means not playing.
    if (playing && player.playing_since == 0) player.playing_since = next_stamp();
    if (!playing) player.playing_since = 0;
    // Where a paused or resumed player really is; the extrapolation holds until the answer.
    if (player.listed) read_position(bus_name);
  }
  if (changes.playback || changes.media) player.active_at = next_stamp();
  if (!player.listed) return;
  // State first, events after: the events are raised on another thread, whose handlers may read
  // the session straight away.
  player.session->update(player.state);
  if (changes.media) post_session_event(player, SessionEvent::MediaPropertiesChanged);
  if (changes.playback) post_session_event(player, SessionEvent::PlaybackInfoChanged);
  if (changes.timeline) post_session_event(player, SessionEvent::TimelinePropertiesChanged);
  if (changes.playback || changes.media) publish_with_events(false);
}

// A counter rather than a time, so two changes never share a stamp and the larger one is the
// later.
std::uint64_t BusService::next_stamp() { return ++stamp_; }

void BusService::publish_with_events(bool sessions_changed) {
  // The new list and current session are in place before either event is posted, so a handler that
  // asks for them gets this state or a newer one.
  const bool current_changed = publish();
  if (sessions_changed) post_manager_event(ManagerEvent::SessionsChanged);
  if (current_changed) post_manager_event(ManagerEvent::CurrentSessionChanged);
}

// Publishes the listed players in the order they appeared and the current session; true when the current
// session is another one than before.
bool BusService::publish() {
  std::vector<const Player*> listed;
  for (const auto& [name, player] : players_) {
    if (player.listed) listed.push_back(&player);
  }
  std::sort(listed.begin(), listed.end(), [](const Player* a, const Player* b) { return a->order < b->order; });
  const Player* current = nullptr;
  for (const Player* player : listed) {
    const auto rank = [](const Player* p) {
      // A playing player outranks one that is not, whatever their stamps: (true, 3) beats (false,
      // 9). Among playing ones the latest to start wins, among the others the latest to change.
      // The strict comparison below leaves a tie with the earlier in the list.
      return std::pair{p->playing_since != 0, p->playing_since != 0 ? p->playing_since : p->active_at};
    };
    if (current == nullptr || rank(player) > rank(current)) current = player;
  }
  std::string current_name;
  for (const auto& [name, player] : players_) {
    if (&player == current) current_name = name;
  }
  {
    std::lock_guard lock(mutex_);
    published_sessions_.clear();
    for (const Player* player : listed) published_sessions_.push_back(player->session.clone());
    published_current_ = current == nullptr ? nullptr : current->session.clone();
  }
  // Compared by bus name. A listed player that is replaced under the same name still counts as a
  // change, because remove_player() publishes without it in between.
  if (current_name == current_name_) return false;
  current_name_ = current_name;
  return true;
}

void BusService::post_session_event(const Player& player, SessionEvent event) {
  // std::function needs a copyable target, hence the shared holder of the one reference.
  auto session = std::make_shared<platform::com_ptr<SessionObject>>(player.session.clone());
  events_->post([session, event] { (*session)->raise(event); });
}

void BusService::post_manager_event(ManagerEvent kind) {
  // The queued function owns a reference to the service, which therefore outlives the event.
  // Managers are looked up when the event runs, not when it is posted, so one released in the
  // meantime is passed over.
  auto self = shared_from_this();
  events_->post([self, kind] {
    for (auto& manager : self->live_managers()) manager->raise(kind);
  });
}

}  // namespace velmora::mpris
