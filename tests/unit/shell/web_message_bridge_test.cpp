/*
 * Checks the JSON messages that pass between the page and the program. Incoming text becomes
 * either a call or the end of the close hook, and anything else is refused. Outgoing messages are
 * built as text and parsed again here, so key order and spacing do not matter. A call's number is
 * repeated in its reply, which ties the two together.
 */
#include "shell/web_message_bridge.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace kelvarn {
namespace {

using Json = nlohmann::json;

// Parses text that has to be a call. ASSERT macros need a function returning void, so a wrong kind
// is recorded with ADD_FAILURE and an empty call returned, without reading a variant that holds
// something else.
WebMessageCall call_of(const std::string& text) {
  const Result<WebMessage> message = parse_web_message(text);
  EXPECT_TRUE(message) << text;
  if (!message || !std::holds_alternative<WebMessageCall>(*message)) {
    ADD_FAILURE() << "not a call: " << text;
    return {};
  }
  return std::get<WebMessageCall>(*message);
}

TEST(WebMessageBridge, ReadsACall) {
  // The args value is a string that itself holds JSON; one level of quoting is removed and the
  // inner text kept.
  const WebMessageCall call =
      call_of(R"({"id":7,"cmd":"plugin:store|load","args":"{\"path\":\"kelvarn.json\"}"})");
  EXPECT_EQ(call.id, 7);
  EXPECT_EQ(call.command, "plugin:store|load");
  EXPECT_EQ(call.args_json, R"({"path":"kelvarn.json"})");
}

TEST(WebMessageBridge, ACallWithoutArgumentsGetsAnEmptyObject) {
  EXPECT_EQ(call_of(R"({"id":1,"cmd":"close_window"})").args_json, "{}");
  // Arguments that are not a string are treated like missing ones and do not refuse the call.
  EXPECT_EQ(call_of(R"({"id":1,"cmd":"close_window","args":5})").args_json, "{}");
}

TEST(WebMessageBridge, KeepsNamesExactlyAsSent) {
  // A NUL inside the name must not cut it short: "path_exists\0x" names no command.
  EXPECT_EQ(call_of(R"({"id":2,"cmd":"path_exists\u0000x"})").command,
            std::string("path_exists\0x", 13));
  EXPECT_EQ(call_of(R"({"id":2,"cmd":"Path_Exists"})").command, "Path_Exists");
}

TEST(WebMessageBridge, ReadsTheEndOfTheCloseHook) {
  const Result<WebMessage> message = parse_web_message(R"({"closed":true})");
  ASSERT_TRUE(message);
  EXPECT_TRUE(std::holds_alternative<WebMessageClosed>(*message));
}

// A usable number is a whole JSON number from 1 to 9007199254740991, which is 2^53 - 1,
// JavaScript's Number.MAX_SAFE_INTEGER. So 0, -3, 1.5, the string "1" and 2^53 are refused, as is
// text after the object.
TEST(WebMessageBridge, RefusesMessagesWithoutANumberOrAName) {
  for (const char* text :
       {"", "null", "[]", "\"text\"", "{", R"({"closed":false})", R"({"cmd":"path_exists"})",
        R"({"id":"1","cmd":"path_exists"})", R"({"id":1.5,"cmd":"path_exists"})",
        R"({"id":0,"cmd":"path_exists"})", R"({"id":-3,"cmd":"path_exists"})",
        R"({"id":9007199254740992,"cmd":"path_exists"})",
        R"({"id":18446744073709551615,"cmd":"path_exists"})", R"({"id":1})", R"({"id":1,"cmd":5})",
        R"({"id":1,"cmd":null})", R"({"id":1,"cmd":"path_exists"} trailing)"}) {
    EXPECT_FALSE(parse_web_message(text)) << text;
  }
  EXPECT_EQ(call_of(R"({"id":9007199254740991,"cmd":"x"})").id, 9007199254740991);
}

TEST(WebMessageBridge, RepliesCarryTheCallsNumber) {
  // A successful body is JSON already and goes in as a value; a failed one is plain text and has
  // to be quoted, as the newline and quotes below show.
  const Json resolved = Json::parse(web_message_reply(12, Reply{true, R"({"a":[1,"b"]})"}));
  EXPECT_EQ(resolved, Json::parse(R"({"id":12,"ok":true,"value":{"a":[1,"b"]}})"));
  EXPECT_EQ(Json::parse(web_message_reply(3, Reply{true, "null"}))["value"], nullptr);

  const std::string text = "Command plugin:dialog|save not allowed by ACL \"quoted\"\n";
  const Json rejected = Json::parse(web_message_reply(4, Reply{false, text}));
  EXPECT_EQ(rejected["id"], 4);
  EXPECT_EQ(rejected["ok"], false);
  EXPECT_EQ(rejected["error"], text);
}

TEST(WebMessageBridge, ErrorTextsThatAreNotUtf8StillMakeAMessage) {
  // The byte FF cannot occur in UTF-8; it becomes U+FFFD, so the error still makes valid JSON.
  const Json rejected = Json::parse(web_message_reply(5, Reply{false, "bad \xff byte"}));
  EXPECT_EQ(rejected["error"], "bad \xEF\xBF\xBD byte");
}

TEST(WebMessageBridge, EventsAndTheCloseRequest) {
  EXPECT_EQ(Json::parse(web_message_event("kelvarn:saved", R"({"file":"a.png"})")),
            Json::parse(R"({"event":"kelvarn:saved","detail":{"file":"a.png"}})"));
  EXPECT_EQ(Json::parse(web_message_close_request()), Json::parse(R"({"close":true})"));
}

TEST(WebMessageBridge, ThePageScriptSpeaksTheSameShapes) {
  const std::string script = web_message_bridge_script();
  // The script is only searched for these pieces, not run, so rewording it means changing this
  // list too.
  for (const char* piece :
       {"window.chrome.webview", "__KELVARN_INTERNALS__", "post({ id, cmd: name, args: text })",
        "return send(name, text)", "post({ closed: true })", "message.close === true",
        "onCloseRequested", "not allowed by ACL"}) {
    EXPECT_NE(script.find(piece), std::string::npos) << piece;
  }
}

}  // namespace
}  // namespace kelvarn
