// The access list as the page sees it: what is granted to the main window and a list of
// operations that must stay refused.
const GRANTED = {
  app: ['version', 'name', 'identifier', 'bundle_type', 'register_listener', 'remove_listener', 'shell_version'],
  event: ['listen', 'unlisten', 'emit', 'emit_to'],
  image: ['new', 'from_bytes', 'from_path', 'rgba', 'size'],
  menu: [
    'new', 'append', 'prepend', 'insert', 'remove', 'remove_at', 'items', 'get', 'popup', 'create_default',
    'set_as_app_menu', 'set_as_window_menu', 'text', 'set_text', 'is_enabled', 'set_enabled', 'set_accelerator',
    'set_as_windows_menu_for_nsapp', 'set_as_help_menu_for_nsapp', 'is_checked', 'set_checked', 'set_icon',
  ],
  path: ['resolve_directory', 'resolve', 'normalize', 'join', 'dirname', 'extname', 'basename', 'is_absolute'],
  resources: ['close'],
  tray: [
    'new', 'get_by_id', 'remove_by_id', 'set_icon', 'set_menu', 'set_tooltip', 'set_title', 'set_visible',
    'set_temp_dir_path', 'set_icon_as_template', 'set_show_menu_on_left_click',
  ],
  webview: ['get_all_webviews', 'webview_position', 'webview_size', 'internal_toggle_devtools'],
  window: [
    'get_all_windows', 'scale_factor', 'inner_position', 'outer_position', 'inner_size', 'outer_size',
    'is_fullscreen', 'is_minimized', 'is_maximized', 'is_focused', 'is_decorated', 'is_resizable',
    'is_maximizable', 'is_minimizable', 'is_closable', 'is_visible', 'is_enabled', 'title', 'current_monitor',
    'primary_monitor', 'monitor_from_point', 'available_monitors', 'cursor_position', 'theme',
    'is_always_on_top', 'internal_toggle_maximize', 'close', 'minimize', 'set_position', 'set_size',
    'set_resizable', 'start_dragging',
  ],
  dialog: ['open'],
  store: ['load', 'get', 'set', 'has', 'delete', 'clear', 'reset', 'keys', 'entries', 'length', 'save'],
};

// Operations whose effect would end or disturb the run: called last, their effect unchecked.
export const DISRUPTIVE = new Set([
  'plugin:dialog|open',
  'plugin:window|start_dragging',
  'plugin:window|minimize',
  'plugin:window|close',
]);

export const GRANTED_COMMANDS = Object.entries(GRANTED)
  .flatMap(([plugin, operations]) => operations.map((operation) => `plugin:${plugin}|${operation}`))
  .sort((a, b) => Number(DISRUPTIVE.has(a)) - Number(DISRUPTIVE.has(b)) || [...DISRUPTIVE].indexOf(a) - [...DISRUPTIVE].indexOf(b));

export const REFUSED_COMMANDS = [
  ...['ask', 'confirm', 'message', 'save'].map((op) => `plugin:dialog|${op}`),
  ...['get_store', 'values', 'reload'].map((op) => `plugin:store|${op}`),
  ...['maximize', 'hide', 'show', 'set_focus', 'set_title', 'set_always_on_top'].map((op) => `plugin:window|${op}`),
  ...['create_webview_window', 'clear_all_browsing_data'].map((op) => `plugin:webview|${op}`),
  ...[
    'app_hide', 'app_show', 'default_window_icon', 'set_app_theme', 'set_dock_visibility',
    'fetch_data_store_identifiers', 'remove_data_store',
  ].map((op) => `plugin:app|${op}`),
];

export const refusal = (command) => `Command ${command} not allowed by ACL`;
