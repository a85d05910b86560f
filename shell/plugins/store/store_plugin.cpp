#include "shell/plugins/store/store_plugin.h"

#include <chrono>
#include <exception>
#include <utility>

#include "platform/app_data.h"
#include "shell/plugins/store/store.h"
#include "shell/plugins/store/store_args.h"
#include "shell/plugins/store/store_json_writer.h"
#include "shell/plugins/store/task_thread.h"

namespace kelvarn {

using Json = nlohmann::json;
using store::JsonLayout;
using store::write_json;

struct StorePlugin::OpenStore {
  std::unique_ptr<store::Store> store;
  std::optional<unsigned> auto_save_ms;
  store::TaskThread* thread = nullptr;  // where the automatic save waits

  void cancel_auto_save() { thread->cancel_later(this); }

  // Schedules the automatic save, if the store has one.
  void changed();
};

namespace {

void auto_save_now(StorePlugin::OpenStore& open) {
  try {
    // Nobody waits for this save; a failure shows at the next explicit save.
    (void)open.store->save();
  } catch (const std::exception&) {
  }
}

std::string json_text(const Json& value) {
  return write_json(value, JsonLayout::Compact);
}

// JSON null, for operations that have nothing to hand back.
const std::string kNullReply = "null";

// The operations on an open store. Each gets the store the call's "rid" names.

Result<std::string> get_value(StorePlugin::OpenStore& open, const Json& args) {
  auto key = store::key_arg(args);
  if (!key) return Error{key.error()};
  return json_text(open.store->get(*key));
}

Result<std::string> has_key(StorePlugin::OpenStore& open, const Json& args) {
  auto key = store::key_arg(args);
  if (!key) return Error{key.error()};
  return json_text(Json(open.store->has(*key)));
}

Result<std::string> set_value(StorePlugin::OpenStore& open, const Json& args) {
  auto key = store::key_arg(args);
  if (!key) return Error{key.error()};
  // Both arguments are read before the store is touched, so a bad value leaves it unchanged and
  // schedules no save.
  auto value = store::value_arg(args);
  if (!value) return Error{value.error()};
  open.store->set(*key, std::move(*value));
  open.changed();
  return kNullReply;
}

Result<std::string> erase_key(StorePlugin::OpenStore& open, const Json& args) {
  auto key = store::key_arg(args);
  if (!key) return Error{key.error()};
  const bool existed = open.store->erase(*key);
  // Erasing an absent key neither starts nor postpones a save; the reply is then false.
  if (existed) open.changed();
  return json_text(Json(existed));
}

Result<std::string> clear_all(StorePlugin::OpenStore& open, const Json&) {
  open.store->clear();
  open.changed();
  return kNullReply;
}

Result<std::string> reset_all(StorePlugin::OpenStore& open, const Json&) {
  open.store->reset();
  open.changed();
  return kNullReply;
}

Result<std::string> list_keys(StorePlugin::OpenStore& open, const Json&) {
  return json_text(Json(open.store->keys()));
}

// Values alone, or [key, value] pairs, in key order.
std::string listing(const store::Store& store, bool with_keys) {
  // Starting from an explicit array makes an empty store list as [] and not null. A store holding
  // a=1 and b=2 gives [1,2], or [["a",1],["b",2]] with keys.
  Json list = Json::array();
  for (const auto& [key, value] : store.entries().items()) {
    list.push_back(with_keys ? Json::array({key, value}) : value);
  }
  return json_text(list);
}

Result<std::string> list_values(StorePlugin::OpenStore& open, const Json&) {
  return listing(*open.store, false);
}

Result<std::string> list_entries(StorePlugin::OpenStore& open, const Json&) {
  return listing(*open.store, true);
}

Result<std::string> count(StorePlugin::OpenStore& open, const Json&) {
  return std::to_string(open.store->length());
}

Result<std::string> keep_before_repair(StorePlugin::OpenStore& open, const Json& args) {
  auto key = store::key_arg(args);
  if (!key) return Error{key.error()};
  auto kept = open.store->keep_before_repair(*key);
  if (!kept) return Error{kept.error()};
  return json_text(Json(*kept));
}

Result<std::string> save_now(StorePlugin::OpenStore& open, const Json&) {
  // An explicit save makes a pending automatic one pointless.
  open.cancel_auto_save();
  auto saved = open.store->save();
  if (!saved) return Error{saved.error()};
  return kNullReply;
}

}  // namespace

void StorePlugin::OpenStore::changed() {
  if (!auto_save_ms) return;
  // Each change postpones the save, so a burst of changes is written once.
  thread->post_later(this, std::chrono::milliseconds(*auto_save_ms),
                     [this] { auto_save_now(*this); });
}

StorePlugin::StorePlugin() : thread_(std::make_unique<store::TaskThread>()) {
  auto folder = app_data_dir();
  if (folder) {
    folder_ = std::move(*folder);
  } else {
    folder_error_ = folder.error();
  }
}

StorePlugin::StorePlugin(std::filesystem::path folder)
    : folder_(std::move(folder)), thread_(std::make_unique<store::TaskThread>()) {}

StorePlugin::~StorePlugin() {
  // Pending automatic saves are dropped; the calls already made are answered.
  thread_->finish();
}

void StorePlugin::invoke(std::string_view operation, Invocation invocation) {
  // The argument text of a "set" holds the page's whole state: parsed here, a big store held the
  // main loop for seconds at each change.
  thread_->post([this, operation = std::string(operation),
                 invocation = std::move(invocation)]() mutable { answer(operation, invocation); });
}

void StorePlugin::answer(std::string_view operation, Invocation& invocation) {
  Result<std::string> reply = make_error("");
  try {
    reply = handle(operation, invocation.args_json);
  } catch (const std::exception& error) {
    reply = make_error(std::string("The store operation failed: ") + error.what());
  }
  if (reply) {
    invocation.responder.resolve_json(std::move(*reply));
  } else {
    invocation.responder.reject(reply.error());
  }
}

void StorePlugin::on_exit() {
  // What the page asked for last is in memory once the thread has run every call.
  thread_->finish();
  for (auto& [rid, open] : stores_) {
    try {
      (void)open->store->save();
    } catch (const std::exception&) {
    }
  }
}

Result<std::string> StorePlugin::handle(std::string_view operation, std::string_view args_json) {
  const auto found = handlers().find(operation);
  // load is not in the table because it has no open store to work on yet. An unknown name is
  // refused before its arguments are parsed.
  if (operation != "load" && found == handlers().end()) {
    return make_error("Unknown store operation: " + std::string(operation));
  }
  auto args = store::parse_args(args_json);
  if (!args) {
    return make_error("Invalid arguments for store " + std::string(operation) + ": " +
                      args.error());
  }
  if (operation == "load") return load(*args);
  auto open = open_store(*args);
  if (!open) return Error{open.error()};
  return found->second(**open, *args);
}

Result<StorePlugin::OpenStore*> StorePlugin::open_store(const Json& args) {
  auto rid = store::rid_arg(args);
  if (!rid) return Error{rid.error()};
  const auto found = stores_.find(*rid);
  if (found == stores_.end()) {
    return make_error("No store is open with resource id " + std::to_string(*rid));
  }
  return found->second.get();
}

Result<std::string> StorePlugin::load(const Json& args) {
  auto path = store::store_path_arg(args);
  if (!path) return Error{path.error()};
  auto options = store::load_options_arg(args);
  if (!options) return Error{options.error()};
  if (!folder_) return make_error(folder_error_);

  // The file is read once per process; later loads share what is in memory.
  if (const auto known = rid_by_path_.find(*path); known != rid_by_path_.end()) {
    return std::to_string(known->second);
  }
  auto open = std::make_unique<OpenStore>();
  open->store = std::make_unique<store::Store>(*folder_ / *path, std::move(options->defaults));
  open->auto_save_ms = options->auto_save_ms;
  open->thread = thread_.get();
  const std::uint32_t rid = next_rid_++;
  stores_.emplace(rid, std::move(open));
  rid_by_path_.emplace(*path, rid);
  return std::to_string(rid);
}

const std::map<std::string_view, StorePlugin::Handler>& StorePlugin::handlers() {
  static const std::map<std::string_view, Handler> table = {
      {"get", &get_value},    {"set", &set_value},      {"has", &has_key},
      {"delete", &erase_key}, {"clear", &clear_all},    {"reset", &reset_all},
      {"keys", &list_keys},   {"values", &list_values}, {"entries", &list_entries},
      {"length", &count},     {"save", &save_now},      {"keep_before_repair", &keep_before_repair},
  };
  return table;
}

}  // namespace kelvarn
