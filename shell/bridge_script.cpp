#include "shell/bridge_script.h"

namespace kelvarn {

// The arguments travel as one JSON text so the host reads a single string however large they
// are; JSON.stringify writes a lone surrogate as an escape, which the host's reader refuses.
std::string bridge_script_over(std::string_view transport) {
  return R"js((() => {
  if (window.__KELVARN_INTERNALS__) return;
  const wellFormed = (text) =>
    typeof text.isWellFormed === 'function' ? text.isWellFormed() : !/\p{Cs}/u.test(text);
  const refusal = (name) =>
    name.startsWith('plugin:') ? `Command ${name} not allowed by ACL` : `Command ${name} not found`;
  const internals = {
    invoke(command, args) {
      let name;
      let text;
      try {
        name = String(command);
        text = JSON.stringify(args === undefined || args === null ? {} : args);
      } catch (error) {
        return Promise.reject(error instanceof Error ? error.message : error);
      }
      // The host receives the name as UTF-8, which stops at a lone surrogate: "path_exists\ud800"
      // would arrive as "path_exists" and run it. Such a name names nothing.
      if (!wellFormed(name)) return Promise.reject(refusal(name));
      if (typeof text !== 'string') text = '{}';
      return send(name, text);
    },
  };
)js" + std::string(transport) +
         R"js(
  Object.defineProperty(window, '__KELVARN_INTERNALS__', {
    value: internals,
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
)js";
}

// The host's rejections arrive as Error objects; the page sees the text itself. Answers arrive as
// their JSON text, parsed here.
std::string bridge_script() {
  return bridge_script_over(R"js(  const handler = window.webkit.messageHandlers.)js" +
                            std::string(kBridgeHandlerName) + R"js(;
  const unwrap = (error) => Promise.reject(error instanceof Error ? error.message : error);
  const parse = (text) => {
    try {
      return JSON.parse(text);
    } catch {
      return Promise.reject('The host sent an unreadable answer');
    }
  };
  const send = (name, text) => handler.postMessage({ cmd: name, args: text }).then(parse, unwrap);)js");
}

}  // namespace kelvarn
