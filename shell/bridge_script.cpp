#include "shell/bridge_script.h"

namespace kelvarn {

// The arguments travel as one JSON text so the host reads a single string however large they
// are. The host's rejections arrive as Error objects; the page sees the text itself.
std::string bridge_script() {
  return R"js((() => {
  if (window.__KELVARN_INTERNALS__) return;
  const handler = window.webkit.messageHandlers.)js" +
         std::string(kBridgeHandlerName) + R"js(;
  const unwrap = (error) => Promise.reject(error instanceof Error ? error.message : error);
  const internals = {
    invoke(command, args) {
      let text;
      try {
        text = JSON.stringify(args === undefined || args === null ? {} : args);
      } catch (error) {
        return unwrap(error);
      }
      if (typeof text !== 'string') text = '{}';
      return handler.postMessage({ cmd: String(command), args: text }).catch(unwrap);
    },
  };
  Object.defineProperty(window, '__KELVARN_INTERNALS__', {
    value: internals,
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
)js";
}

}  // namespace kelvarn
