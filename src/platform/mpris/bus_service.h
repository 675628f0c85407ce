// The players on the D-Bus session bus, read over one private connection by a thread of its own (the bus
// thread), which keeps their state cached so that a query or a handler never waits for the bus.
//
// Sessions are the bus names org.mpris.MediaPlayer2.* that have an owner (a name that is only activatable is
// never started), in the order they appeared; those present at start are sorted by name. The current session
// is the player that most recently entered Playing, else the one most recently active (a status or track
// change, or its arrival); Seeked never changes it. Every call to a player has a deadline, so a player that
// never answers costs a bounded time. When the bus goes away every session is removed and the service ends;
// the next RequestAsync starts a new one.
//
// Locks: mutex_ guards the published sessions and the current session; managers_mutex_ the live managers.
// Both are leaves: nothing else is locked under them and no handler runs under them. Everything else belongs
// to the bus thread alone.
#pragma once

#include <dbus/dbus.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/mpris/dbus_handles.h"
#include "platform/mpris/event_queue.h"
#include "platform/mpris/manager_object.h"
#include "platform/mpris/player_state.h"
#include "platform/mpris/session_object.h"
#include "utils/outcome.h"

namespace velmora::mpris {

struct StartFailure {
  HRESULT code;
  std::string message;
};

class BusService : public std::enable_shared_from_this<BusService> {
 public:
  // The service of this process: the running one, or one started now, which has read the players present when
  // this returns; or why there is none (no session bus, a bus that refuses us, a bus that does not answer).
  static Outcome<std::shared_ptr<BusService>, StartFailure> obtain();

  std::vector<platform::com_ptr<SessionObject>> sessions() const;
  platform::com_ptr<SessionObject> current_session() const;

  void add_manager(ManagerObject* manager);
  void forget_manager(ManagerObject* manager);

  BusService() = default;

 private:
  enum class CallKind { ListNames, NameOwner, PlayerProperties, Position };

  struct Player {
    std::string owner;  // the unique name the player's signals come from; empty until known
    std::uint64_t order = 0;
    std::uint64_t generation = 0;  // tells the replies of one appearance from those of an earlier one
    bool listed = false;           // its first read has ended (answered or timed out)
    PlayerState state;
    platform::com_ptr<SessionObject> session;
    std::uint64_t playing_since = 0;  // stamp of entering Playing; 0 while not playing
    std::uint64_t active_at = 0;      // stamp of the last status or track change, or of its arrival
  };

  struct PendingCall {
    unique_pending_call call;
    Clock::time_point deadline;
    CallKind kind;
    std::string bus_name;
    std::uint64_t generation = 0;
    bool initial = false;  // part of the read that start() waits for
  };

  enum class StartState { Starting, Ready, Failed };

  // Bus thread.
  void run();
  bool connect();
  void serve();
  void end_of_bus();
  static DBusHandlerResult filter(DBusConnection* connection, DBusMessage* message, void* self);
  void on_signal(DBusMessage* message);
  void on_name_owner_changed(DBusMessage* message);
  void on_properties_changed(DBusMessage* message);
  void on_seeked(DBusMessage* message);
  static void on_reply(DBusPendingCall* call, void* data);
  void finish_call(std::uint64_t id, DBusMessage* reply);
  void handle_reply(const PendingCall& call, DBusMessage* reply);
  void expire_calls();
  void resync_positions();
  void call(unique_message message, CallKind kind, const std::string& bus_name, std::uint64_t generation, bool initial);
  void read_player(const std::string& bus_name, bool initial);
  void read_position(const std::string& bus_name);
  void add_player(const std::string& bus_name, const std::string& owner, bool initial);
  void remove_player(const std::string& bus_name);
  void list_player(Player& player);
  void apply_properties(const std::string& bus_name, DBusMessageIter* dictionary);
  std::vector<std::string> players_owned_by(const char* owner) const;
  std::uint64_t next_stamp();
  bool publish();
  void publish_with_events(bool sessions_changed);
  void post_session_event(const Player& player, SessionEvent event);
  void post_manager_event(ManagerEvent event);
  void finish_start(StartState state, StartFailure failure = {});

  std::vector<platform::com_ptr<ManagerObject>> live_managers() const;

  // Start handshake between obtain() and the bus thread.
  std::mutex start_mutex_;
  std::condition_variable started_;
  StartState start_state_ = StartState::Starting;
  StartFailure start_failure_{};
  bool abandoned_ = false;  // obtain() stopped waiting

  // Published state.
  mutable std::mutex mutex_;
  std::vector<platform::com_ptr<SessionObject>> published_sessions_;
  platform::com_ptr<SessionObject> published_current_;
  bool ended_ = false;

  mutable std::mutex managers_mutex_;
  std::vector<ManagerObject*> managers_;  // not owned: each leaves the list at its last Release

  // Bus thread only.
  std::shared_ptr<EventQueue> events_;
  unique_connection connection_;
  std::map<std::string, Player> players_;
  std::map<std::uint64_t, PendingCall> pending_;
  std::uint64_t next_call_id_ = 1;
  std::uint64_t next_order_ = 1;
  std::uint64_t next_generation_ = 1;
  std::uint64_t stamp_ = 1;
  int initial_calls_ = 0;
  std::string current_name_;
  Clock::time_point next_resync_{};
};

}  // namespace velmora::mpris
