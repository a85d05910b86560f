#include "platform/linux/data_control_clipboard.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "ext-data-control-v1-client-protocol.h"
#include "platform/linux/clipboard_image_decoder.h"
#include "platform/linux/clipboard_item_target.h"
#include "platform/linux/offered_types.h"
#include "wlr-data-control-unstable-v1-client-protocol.h"

namespace kelvarn {

// What both protocols share: the connection, the seat, the main-loop watch and the watch's
// callback. Each protocol's objects live in a ProtocolConnection below.
struct DataControlClipboard::Connection {
  // The watch goes first, since on_events holds a raw pointer to this object, and the display
  // last, since the seat and registry are proxies on it. The null checks matter for a holder whose
  // objects bind_protocol has taken, and for a connection given up halfway through opening.
  virtual ~Connection() {
    if (watch_id != 0) g_source_remove(watch_id);
    if (seat != nullptr) wl_seat_destroy(seat);
    if (registry != nullptr) wl_registry_destroy(registry);
    if (display != nullptr) wl_display_disconnect(display);
  }

  // The current selection's offered types; nullptr when the clipboard is empty.
  virtual const OfferedTypes* offered() const = 0;
  // Asks the selection's owner to write the type into fd.
  virtual void receive(const std::string& type, int fd) = 0;
  virtual std::string_view protocol() const = 0;

  // A new selection: news for the watch unless it is the one found on connecting, or this
  // program's own copy.
  void selection_changed() {
    // A cleared clipboard is no news either: offered() is then null. on_selection stores the new
    // offer before it calls this, so a callback that starts a read gets the new content.
    if (!reporting || !on_change || offered() == nullptr) return;
    if (options.is_own_copy && options.is_own_copy()) return;
    try {
      on_change();
    } catch (...) {
      // Nothing may unwind into the compositor's event dispatch.
    }
  }

  // lost is set when the compositor ends the device, when dispatch fails or when a request cannot
  // be flushed. Nothing sets it back, so recovering takes a new connect().
  bool usable() const { return display != nullptr && !lost; }

  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  guint watch_id = 0;
  bool lost = false;
  bool reporting = false;
  DataControlOptions options;
  std::function<void()> on_change;
};

namespace {

// The generated C functions of one protocol, under names that WlrProtocol shares, so that
// ProtocolConnection is written once and the calls are settled at compile time. kName is both what
// on_global compares with the announced interface and what protocol() returns.
struct ExtProtocol {
  using Manager = ext_data_control_manager_v1;
  using Device = ext_data_control_device_v1;
  using Offer = ext_data_control_offer_v1;
  using DeviceListener = ext_data_control_device_v1_listener;
  using OfferListener = ext_data_control_offer_v1_listener;
  static constexpr std::string_view kName = "ext_data_control_manager_v1";
  static constexpr std::uint32_t kVersion = 1;
  static const wl_interface* interface() { return &ext_data_control_manager_v1_interface; }
  static Device* get_device(Manager* manager, wl_seat* seat) {
    return ext_data_control_manager_v1_get_data_device(manager, seat);
  }
  static void add_listener(Device* device, const DeviceListener* listener, void* data) {
    ext_data_control_device_v1_add_listener(device, listener, data);
  }
  static void add_listener(Offer* offer, const OfferListener* listener, void* data) {
    ext_data_control_offer_v1_add_listener(offer, listener, data);
  }
  static void receive(Offer* offer, const char* type, int fd) {
    ext_data_control_offer_v1_receive(offer, type, fd);
  }
  static void destroy(Manager* manager) { ext_data_control_manager_v1_destroy(manager); }
  static void destroy(Device* device) { ext_data_control_device_v1_destroy(device); }
  static void destroy(Offer* offer) { ext_data_control_offer_v1_destroy(offer); }
};

struct WlrProtocol {
  using Manager = zwlr_data_control_manager_v1;
  using Device = zwlr_data_control_device_v1;
  using Offer = zwlr_data_control_offer_v1;
  using DeviceListener = zwlr_data_control_device_v1_listener;
  using OfferListener = zwlr_data_control_offer_v1_listener;
  static constexpr std::string_view kName = "zwlr_data_control_manager_v1";
  // Version 1: the primary selection's offers are of no use here.
  static constexpr std::uint32_t kVersion = 1;
  static const wl_interface* interface() { return &zwlr_data_control_manager_v1_interface; }
  static Device* get_device(Manager* manager, wl_seat* seat) {
    return zwlr_data_control_manager_v1_get_data_device(manager, seat);
  }
  static void add_listener(Device* device, const DeviceListener* listener, void* data) {
    zwlr_data_control_device_v1_add_listener(device, listener, data);
  }
  static void add_listener(Offer* offer, const OfferListener* listener, void* data) {
    zwlr_data_control_offer_v1_add_listener(offer, listener, data);
  }
  static void receive(Offer* offer, const char* type, int fd) {
    zwlr_data_control_offer_v1_receive(offer, type, fd);
  }
  static void destroy(Manager* manager) { zwlr_data_control_manager_v1_destroy(manager); }
  static void destroy(Device* device) { zwlr_data_control_device_v1_destroy(device); }
  static void destroy(Offer* offer) { zwlr_data_control_offer_v1_destroy(offer); }
};

template <class P>
class ProtocolConnection final : public DataControlClipboard::Connection {
 public:
  using Offer = typename P::Offer;
  using Device = typename P::Device;

  // Runs before the base destructor, so the offer, device and manager are destroyed while their
  // display is still connected.
  ~ProtocolConnection() override {
    drop(selection_);
    if (device_ != nullptr) P::destroy(device_);
    if (manager_ != nullptr) P::destroy(manager_);
  }

  // The seat must already be in place, because the device is made for it. The listener is given
  // this object's address, so the connection must stay where it is on the heap; moving the
  // unique_ptr does not disturb that.
  void bind(wl_registry* from, std::uint32_t name) {
    manager_ = static_cast<typename P::Manager*>(
        wl_registry_bind(from, name, P::interface(), P::kVersion));
    device_ = P::get_device(manager_, seat);
    P::add_listener(device_, &kDeviceListener, this);
  }

  const OfferedTypes* offered() const override {
    return selection_ != nullptr ? types_of(selection_) : nullptr;
  }

  void receive(const std::string& type, int fd) override {
    if (selection_ != nullptr) P::receive(selection_, type.c_str(), fd);
  }

  std::string_view protocol() const override { return P::kName; }

 private:
  // add_listener stores its data argument as the proxy's user data, which is how the list made in
  // on_data_offer is found again from the offer alone.
  static OfferedTypes* types_of(Offer* offer) {
    return static_cast<OfferedTypes*>(wl_proxy_get_user_data(reinterpret_cast<wl_proxy*>(offer)));
  }

  // An offer owns its type list, and the two are freed together here; destroying the proxy alone
  // would leak the list. The caller's pointer is set to null, so a second drop does nothing.
  static void drop(Offer*& offer) {
    if (offer == nullptr) return;
    delete types_of(offer);
    P::destroy(std::exchange(offer, nullptr));
  }

  // Each offer carries the list of its types from its introduction on.
  static void on_data_offer(void*, Device*, Offer* offer) {
    P::add_listener(offer, &kOfferListener, new OfferedTypes());
  }

  static void on_offer(void* data, Offer*, const char* type) {
    if (type != nullptr) static_cast<OfferedTypes*>(data)->add(type);
  }

  // The offer is null when the clipboard is empty, and selection_ then becomes null too. The types
  // are complete by now: the protocol introduces the offer, then lists its types, then makes it
  // the selection.
  static void on_selection(void* data, Device*, Offer* offer) {
    auto* self = static_cast<ProtocolConnection*>(data);
    drop(self->selection_);
    self->selection_ = offer;
    self->selection_changed();
  }

  // Primary offers also pass through on_data_offer and get a list there, so they are dropped to
  // free it even though their content is not used.
  static void on_primary_selection(void*, Device*, Offer* offer) { drop(offer); }

  // The seat is gone: the device is inert from now on.
  static void on_finished(void* data, Device*) {
    auto* self = static_cast<ProtocolConnection*>(data);
    drop(self->selection_);
    P::destroy(std::exchange(self->device_, nullptr));
    self->lost = true;
  }

  static constexpr typename P::DeviceListener kDeviceListener = {
      .data_offer = on_data_offer,
      .selection = on_selection,
      .finished = on_finished,
      .primary_selection = on_primary_selection,
  };
  static constexpr typename P::OfferListener kOfferListener = {.offer = on_offer};

  typename P::Manager* manager_ = nullptr;
  Device* device_ = nullptr;
  Offer* selection_ = nullptr;
};

// The globals the compositor announces that this client uses.
struct Globals {
  std::uint32_t seat = 0;
  std::uint32_t ext_manager = 0;
  std::uint32_t wlr_manager = 0;
};

void on_global(void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t) {
  auto* globals = static_cast<Globals*>(data);
  const std::string_view announced = interface != nullptr ? interface : "";
  // The first seat: desktops with data control have one.
  if (announced == wl_seat_interface.name && globals->seat == 0) globals->seat = name;
  if (announced == ExtProtocol::kName) globals->ext_manager = name;
  if (announced == WlrProtocol::kName) globals->wlr_manager = name;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener = {.global = on_global,
                                                    .global_remove = on_global_remove};

gboolean on_events(gint, GIOCondition, gpointer data) {
  auto* connection = static_cast<DataControlClipboard::Connection*>(data);
  // The descriptor is readable, so this reads without waiting.
  if (wl_display_dispatch(connection->display) >= 0) return G_SOURCE_CONTINUE;
  connection->lost = true;
  // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the destructor
  // from removing it again.
  connection->watch_id = 0;
  return G_SOURCE_REMOVE;
}

template <class P>
std::unique_ptr<DataControlClipboard::Connection> bind_protocol(
    std::unique_ptr<DataControlClipboard::Connection> shared, std::uint32_t name) {
  auto connection = std::make_unique<ProtocolConnection<P>>();
  // Swapping with the new object's null pointers leaves shared with nothing to release, so its
  // destructor does not close the connection just handed over. The seat is moved before bind(),
  // which uses it.
  std::swap(connection->display, shared->display);
  std::swap(connection->registry, shared->registry);
  std::swap(connection->seat, shared->seat);
  connection->bind(connection->registry, name);
  return connection;
}

// With no display there is no connection to ask, so errno is read, and the call must come right
// after the failure. A code of 0 adds nothing, as when the device finished without a connection
// error: the message is then the bare text.
std::string display_error(const char* what, wl_display* display) {
  const int code = display != nullptr ? wl_display_get_error(display) : errno;
  return std::string(what) + (code != 0 ? std::string(": ") + std::strerror(code) : "");
}

// The connection to the compositor's socket, to a manager and the seat. The pipe through which
// data comes is always a fresh one per read.
Result<std::unique_ptr<DataControlClipboard::Connection>> open_connection(
    DataControlOptions options) {
  // A bare holder for the objects found before the protocol is known.
  struct Bare final : DataControlClipboard::Connection {
    const OfferedTypes* offered() const override { return nullptr; }
    void receive(const std::string&, int) override {}
    std::string_view protocol() const override { return {}; }
  };
  std::unique_ptr<DataControlClipboard::Connection> bare = std::make_unique<Bare>();
  bare->display =
      wl_display_connect(options.display_name.empty() ? nullptr : options.display_name.c_str());
  if (bare->display == nullptr) return make_error(display_error("No Wayland compositor", nullptr));
  Globals globals;
  bare->registry = wl_display_get_registry(bare->display);
  wl_registry_add_listener(bare->registry, &kRegistryListener, &globals);
  // The globals arrive as events, so the checks below mean something only after this round trip.
  if (wl_display_roundtrip(bare->display) < 0) {
    return make_error(display_error("The Wayland compositor did not answer", bare->display));
  }
  if (globals.ext_manager == 0 && globals.wlr_manager == 0) {
    return make_error("The Wayland compositor offers no data control");
  }
  if (globals.seat == 0) return make_error("The Wayland compositor has no seat");
  bare->seat =
      static_cast<wl_seat*>(wl_registry_bind(bare->registry, globals.seat, &wl_seat_interface, 1));
  // The ext protocol wins when both are announced: with ext_manager 12 and wlr_manager 9, global
  // 12 is bound.
  std::unique_ptr<DataControlClipboard::Connection> connection =
      globals.ext_manager != 0 ? bind_protocol<ExtProtocol>(std::move(bare), globals.ext_manager)
                               : bind_protocol<WlrProtocol>(std::move(bare), globals.wlr_manager);
  connection->options = std::move(options);
  // The selection found on connecting arrives with this round trip; it is no news.
  if (wl_display_roundtrip(connection->display) < 0 || connection->lost) {
    return make_error(
        display_error("The Wayland compositor refused data control", connection->display));
  }
  connection->reporting = true;
  // Added last, so a failure above leaves no source behind. The raw pointer stays valid when the
  // unique_ptr is moved out to the caller.
  connection->watch_id = g_unix_fd_add(wl_display_get_fd(connection->display),
                                       static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                       on_events, connection.get());
  return connection;
}

using BytesDone = std::function<void(Result<std::vector<std::uint8_t>>)>;

// Asks the selection's owner for the type and reads its answer through a fresh pipe.
void receive_bytes(DataControlClipboard::Connection& connection, const std::string& type,
                   BytesDone done) {
  int fds[2] = {-1, -1};
  if (pipe2(fds, O_CLOEXEC) != 0) {
    return done(make_error(std::string("The clipboard cannot be read: ") + std::strerror(errno)));
  }
  connection.receive(type, fds[1]);
  // The compositor has its own copy of the write end now; ours would keep the pipe from ending.
  close(fds[1]);
  if (wl_display_flush(connection.display) < 0 && errno != EAGAIN) {
    close(fds[0]);
    connection.lost = true;
    return done(clipboard_not_asked());
  }
  read_fd_bounded(fds[0], connection.options.bounds, std::move(done));
}

}  // namespace

DataControlClipboard::DataControlClipboard(std::unique_ptr<Connection> connection)
    : connection_(std::move(connection)) {}

DataControlClipboard::~DataControlClipboard() = default;

Result<std::unique_ptr<DataControlClipboard>> DataControlClipboard::connect(
    DataControlOptions options) {
  Result<std::unique_ptr<Connection>> connection = open_connection(std::move(options));
  if (!connection) return connection.failure();
  return std::unique_ptr<DataControlClipboard>(
      new DataControlClipboard(std::move(connection).value()));
}

std::string_view DataControlClipboard::protocol() const {
  return connection_->protocol();
}

void DataControlClipboard::read_image(std::function<void(Result<ClipboardImage>)> done) {
  const OfferedTypes* offered = connection_->usable() ? connection_->offered() : nullptr;
  std::optional<ClipboardImageTarget> target =
      offered ? pick_image_target(offered->names(), pixbuf_readable_types()) : std::nullopt;
  if (!target) return done(no_clipboard_image());
  const std::string type = target->name;
  receive_bytes(*connection_, type,
                [target = std::move(*target),
                 done = std::move(done)](Result<std::vector<std::uint8_t>> bytes) {
                  if (!bytes) return done(bytes.failure());
                  done(decode_clipboard_image(target, *bytes));
                });
}

void DataControlClipboard::read_item(std::function<void(Result<ClipboardItem>)> done) {
  read_any_item(std::move(done), PixelNeed::Always);
}

void DataControlClipboard::read_item_to_save(std::function<void(Result<ClipboardItem>)> done) {
  read_any_item(std::move(done), PixelNeed::UnlessFileKept);
}

void DataControlClipboard::read_any_item(std::function<void(Result<ClipboardItem>)> done,
                                         PixelNeed pixels) {
  const OfferedTypes* offered = connection_->usable() ? connection_->offered() : nullptr;
  std::optional<ClipboardItemTarget> target =
      offered ? pick_item_target(offered->names(), pixbuf_readable_types()) : std::nullopt;
  if (!target) return done(nothing_to_save());
  const std::string type = target->name;
  receive_bytes(*connection_, type,
                [target = std::move(*target), pixels,
                 done = std::move(done)](Result<std::vector<std::uint8_t>> bytes) {
                  if (!bytes) return done(bytes.failure());
                  done(decode_clipboard_item(target, *bytes, pixels));
                });
}

Result<void> DataControlClipboard::start(std::function<void()> on_change) {
  if (!connection_->usable()) return make_error("The connection to the Wayland compositor ended");
  connection_->on_change = std::move(on_change);
  return success();
}

void DataControlClipboard::stop() {
  // Just the callback goes. The main-loop watch keeps running, so the offered types stay current
  // and reads still work after stop().
  connection_->on_change = nullptr;
}

}  // namespace kelvarn
