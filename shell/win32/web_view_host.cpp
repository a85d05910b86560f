#include "shell/win32/web_view_host.h"

#include <shlwapi.h>

#include <variant>

#include "platform/windows/wide_text.h"
#include "shell/web_message_bridge.h"
#include "shell/web_origin.h"
#include "shell/win32/message_loop.h"

namespace kelvarn::win32 {

namespace {

// Owns a string that a COM getter allocates: the getter writes into text, and the destructor frees
// it on every return path. CoTaskMemFree accepts null, so a getter that failed needs no special
// case.
struct CoTaskText {
  LPWSTR text = nullptr;
  ~CoTaskText() { CoTaskMemFree(text); }
  std::string utf8() const { return text ? wide_to_utf8(text) : std::string(); }
};

// Text that cannot be converted becomes an empty string, which a caller cannot tell from empty
// input.
std::wstring wide(std::string_view text) {
  auto converted = utf8_to_wide(text);
  return converted ? std::move(converted).value() : std::wstring();
}

}  // namespace

// What an answer needs after its call: the web view, while it is there.
struct WebViewHost::Shared {
  ComPtr<ICoreWebView2> web_view;
  void post(const std::string& json) const {
    if (web_view) web_view->PostWebMessageAsJson(wide(json).c_str());
  }
};

WebViewHost::WebViewHost(WebViewSetup setup, Win32ShellWindow& window)
    : setup_(std::move(setup)), window_(window), shared_(std::make_shared<Shared>()) {
  auto handler = ComHandler<
      ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, HRESULT,
      ICoreWebView2Controller*>::make(IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                      [this](HRESULT result, ICoreWebView2Controller* controller) {
                                        return on_controller(result, controller);
                                      });
  const HRESULT started =
      setup_.environment->CreateCoreWebView2Controller(window.hwnd(), handler.Get());
  // Only a failure to begin shows up here; a failure of the creation itself arrives later in
  // on_controller. Both end in setup_.fail.
  if (FAILED(started))
    setup_.fail("the web view could not be created (" + hresult_text(started) + ")");
}

WebViewHost::~WebViewHost() {
  // Emptied before the controller closes the view, so a post through Shared after this point finds
  // no view and does nothing.
  shared_->web_view.Reset();
  if (controller_) controller_->Close();
}

HRESULT WebViewHost::on_controller(HRESULT result, ICoreWebView2Controller* controller) {
  if (FAILED(result) || !controller) {
    setup_.fail("the web view could not be created (" + hresult_text(result) + ")");
    return S_OK;
  }
  controller_ = controller;
  if (FAILED(controller_->get_CoreWebView2(&web_view_)) || !web_view_) {
    setup_.fail("the web view could not be created");
    return S_OK;
  }
  // Replies can reach the page from here on; before this, Shared::post drops what it is given.
  shared_->web_view = web_view_;
  // The handlers and the start script must be in place before Navigate, or the first document
  // could load without them.
  configure(web_view_.Get());
  controller_->put_Bounds(window_.content_bounds());
  web_view_->Navigate(wide(setup_.url).c_str());
  return S_OK;
}

void WebViewHost::configure(ICoreWebView2* web_view) {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(web_view->get_Settings(&settings))) {
    settings->put_IsScriptEnabled(TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    settings->put_AreDevToolsEnabled(FALSE);
    settings->put_AreHostObjectsAllowed(FALSE);
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_IsZoomControlEnabled(FALSE);
  }
  web_view->AddScriptToExecuteOnDocumentCreated(wide(setup_.start_script).c_str(), nullptr);

  // Every request is seen here: the own origin is answered from the embedded files, anything
  // else is refused, so the page loads nothing from elsewhere.
  web_view->AddWebResourceRequestedFilter(L"*", COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  // One token serves all the registrations below and is overwritten by each: no handler is ever
  // removed by its token.
  EventRegistrationToken token{};
  web_view->add_WebResourceRequested(
      ComHandler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                 ICoreWebView2WebResourceRequestedEventArgs*>::
          make(IID_ICoreWebView2WebResourceRequestedEventHandler,
               [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                 serve(args);
                 return S_OK;
               })
              .Get(),
      &token);
  web_view->add_WebMessageReceived(
      ComHandler<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                 ICoreWebView2WebMessageReceivedEventArgs*>::
          make(IID_ICoreWebView2WebMessageReceivedEventHandler,
               [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                 receive(args);
                 return S_OK;
               })
              .Get(),
      &token);
  web_view->add_NavigationStarting(
      ComHandler<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                 ICoreWebView2NavigationStartingEventArgs*>::
          make(IID_ICoreWebView2NavigationStartingEventHandler,
               [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                 CoTaskText uri;
                 // A target whose address cannot be read is cancelled just like one that is not
                 // allowed.
                 if (FAILED(args->get_Uri(&uri.text)) || !is_allowed_web_navigation(uri.utf8())) {
                   args->put_Cancel(TRUE);
                 }
                 return S_OK;
               })
              .Get(),
      &token);
  web_view->add_ProcessFailed(
      ComHandler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                 ICoreWebView2ProcessFailedEventArgs*>::
          make(IID_ICoreWebView2ProcessFailedEventHandler,
               [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                 COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                 if (FAILED(args->get_ProcessFailedKind(&kind))) return S_OK;
                 // Just two kinds of failure are acted on, the end of the page's process and the
                 // end of the browser process; the other kinds change nothing here.
                 if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
                   on_page_process_gone();
                 } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
                   on_browser_process_gone();
                 }
                 return S_OK;
               })
              .Get(),
      &token);
  web_view->add_NewWindowRequested(
      ComHandler<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                 ICoreWebView2NewWindowRequestedEventArgs*>::
          make(IID_ICoreWebView2NewWindowRequestedEventHandler,
               [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                 // Handled without a new view: nothing opens.
                 args->put_Handled(TRUE);
                 return S_OK;
               })
              .Get(),
      &token);
}

// Starts from a refusal and improves on it: the status stays 403 with no body when
// web_request_path yields no path, becomes 404 when the catalog returns an error, and 200 with the
// bytes and their type when it returns an asset.
void WebViewHost::serve(ICoreWebView2WebResourceRequestedEventArgs* args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  CoTaskText uri;
  if (FAILED(args->get_Request(&request)) || FAILED(request->get_Uri(&uri.text))) return;
  int status = 403;
  std::string reason = "Forbidden";
  std::string headers;
  ComPtr<IStream> body;
  if (const auto path = web_request_path(uri.utf8())) {
    Result<ServedAsset> asset = setup_.catalog->serve(*path);
    if (asset) {
      status = 200;
      reason = "OK";
      headers = "Content-Type: " + asset->mime_type;
      // SHCreateMemStream copies the bytes, so the stream outlives asset, which ends with this
      // block. Attach takes over the reference it returns without adding another, which would leak
      // the stream.
      body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(asset->bytes.data()),
                                    static_cast<UINT>(asset->bytes.size())));
    } else {
      status = 404;
      reason = "Not Found";
    }
  }
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (SUCCEEDED(setup_.environment->CreateWebResourceResponse(
          body.Get(), status, wide(reason).c_str(), wide(headers).c_str(), &response))) {
    args->put_Response(response.Get());
  }
}

// Sorts the page's messages into two kinds: a closed message releases the waiting close, and a
// call becomes an Invocation for setup_.route, passed on together with whether the sending
// document's address is a web origin of the program.
void WebViewHost::receive(ICoreWebView2WebMessageReceivedEventArgs* args) {
  CoTaskText source;
  CoTaskText text;
  // TryGetWebMessageAsString fails for a message that was not posted as a string, and such a
  // message is ignored.
  if (FAILED(args->get_Source(&source.text)) ||
      FAILED(args->TryGetWebMessageAsString(&text.text))) {
    return;
  }
  Result<WebMessage> message = parse_web_message(text.utf8());
  if (!message) return;  // nothing to answer under
  if (std::holds_alternative<WebMessageClosed>(*message)) {
    // Run from a local, so that the callback does not execute out of a member it could replace or
    // destroy. With no close waiting, the message has no effect.
    if (auto done = std::move(page_finished_)) done();
    return;
  }
  auto& call = std::get<WebMessageCall>(*message);
  Invocation invocation;
  invocation.command = std::move(call.command);
  invocation.args_json = std::move(call.args_json);
  invocation.window = &window_;
  // The responder holds Shared weakly and does not capture this: a command that answers late
  // neither keeps the view alive nor touches a destroyed host.
  const std::weak_ptr<Shared> shared = shared_;
  invocation.responder = Responder([shared, id = call.id](Reply reply) {
    // The JSON is built at once on the answering thread, so reply need not outlive this call; only
    // the sending may move to the main thread.
    auto send = [shared, json = web_message_reply(id, reply)] {
      if (const auto held = shared.lock()) held->post(json);
    };
    // The web view is called on its own thread only.
    if (on_main_thread()) {
      send();
    } else {
      post_to_main_loop(std::move(send));
    }
  });
  setup_.route(std::move(invocation), is_web_origin_uri(source.utf8()));
}

bool WebViewHost::finish_waiting_close() {
  // The page saved its state as it went: there is no last word to wait for.
  auto done = std::move(page_finished_);
  // A moved-from std::function is not guaranteed to be empty. Clearing the member before done runs
  // keeps a second process event from finding the same close again.
  page_finished_ = nullptr;
  if (!done) return false;
  done();
  return true;
}

void WebViewHost::on_page_process_gone() {
  if (finish_waiting_close()) return;
  // The page's state lives in the store: a fresh load brings the window back.
  // A page that keeps failing is left blank rather than loaded again forever.
  if (!web_view_ || !page_restarts_.take()) return;
  web_view_->Reload();
}

void WebViewHost::on_browser_process_gone() {
  // The view ended with its browser, so replies still on their way are dropped from now on instead
  // of being sent to it.
  shared_->web_view.Reset();
  if (finish_waiting_close()) return;
  // Told after this handler has returned: the answer replaces this host.
  if (setup_.browser_gone) post_to_main_loop(setup_.browser_gone);
}

// Does nothing until on_controller has filled Shared, and again once the browser process has
// ended.
void WebViewHost::post(const std::string& json) {
  shared_->post(json);
}

void WebViewHost::fit(const RECT& bounds) {
  // A resize that comes before the controller exists need not be remembered: on_controller asks
  // the window for its current bounds.
  if (controller_) controller_->put_Bounds(bounds);
}

// Asks the page to finish and returns; done runs later, from receive or when a process ends. While
// there is no view there is no page to ask, so done runs before this returns.
void WebViewHost::finish_page(std::function<void()> done) {
  if (!web_view_) {
    done();
    return;
  }
  page_finished_ = std::move(done);
  post(web_message_close_request());
}

void WebViewHost::send_page_event(std::string_view name, const std::string& detail_json) {
  post(web_message_event(name, detail_json));
}

void WebViewHost::take_focus() {
  if (controller_) controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

}  // namespace kelvarn::win32
