// A seeded fuzzer that runs inside the page: it makes random bridge calls and checks that each
// settles with the right kind of text. Calls that could write go to `folder` only.
export const BRIDGE_FUZZ_SCRIPT = `
const [seed, calls, folder, huge_every] = arguments;
let state = seed >>> 0 || 1;
const rnd = () => { state ^= state << 13; state >>>= 0; state ^= state >>> 17; state ^= state << 5; state >>>= 0; return state / 4294967296; };
const int = (n) => Math.floor(rnd() * n);
const pick = (list) => list[int(list.length)];
const EIGHT = ['get_clipboard_image', 'save_image_to_folder', 'save_text_to_folder', 'open_in_explorer',
  'create_folder_path', 'path_exists', 'minimize_window', 'close_window'];
const PLUGINS = ['app', 'event', 'image', 'menu', 'path', 'resources', 'tray', 'webview', 'window', 'dialog', 'store'];
const REFUSED = ['dialog|ask', 'dialog|confirm', 'dialog|message', 'dialog|save', 'store|get_store', 'store|values',
  'store|reload', 'window|maximize', 'window|hide', 'window|show', 'window|set_focus', 'window|set_title',
  'window|set_always_on_top', 'webview|create_webview_window', 'webview|clear_all_browsing_data', 'app|app_hide',
  'app|remove_data_store', 'window|destroy', 'store|unknown_op'];
const recase = (text) => { let out; do { out = [...text].map((c) => (rnd() < 0.5 ? c.toUpperCase() : c.toLowerCase())).join(''); } while (out === text && /[a-z]/i.test(text)); return out; };
const chars = ['a', '/', '.', '..', '\\\\', '\\u0000', '\\ud800', '\\udfff', '\\u00e9', '\\ud83d\\ude00', '"', '%', ' ', '\\n', '*'];
const text = (n) => Array.from({ length: n }, () => pick(chars)).join('');
const number = () => pick([0, -0, 1e308, -1e308, 5e-324, 2 ** 53 + 1, -(2 ** 63), 2 ** 64, 12345678901234567890, 1.5, -1, NaN, Infinity]);
let huge = 0;
const value = (depth) => {
  switch (depth > 6 ? int(4) : int(7)) {
    case 0: return null;
    case 1: return rnd() < 0.5;
    case 2: return number();
    case 3: return text(int(40));
    case 4: return Array.from({ length: int(5) }, () => value(depth + 1));
    case 5: { const o = {}; for (let i = int(5); i > 0; --i) o[pick(['path', 'folderPath', 'filename', 'content', 'base64Data', 'rid', 'key', 'value', text(3)])] = value(depth + 1); return o; }
    default: { let v = 0; for (let i = int(3000); i > 0; --i) v = [v]; return v; }
  }
};
// Random pieces can join into a ".." segment ("..", or "." twice): such a path leaves the folder,
// which the folder commands rightly allow, so it is taken out here.
const below = (path) => path.split('/').filter((part) => part !== '..').join('/');
const inside = () => folder + '/' + below(pick(['a', 'b/c', 'd e', text(5).replace(/\\u0000/g, '')]));
const name_arg = () => pick(['n.txt', '../escape', '..', '.', 'x/../../y', '/etc/evil', text(8), 'ok']);
const args_for = (command) => {
  if (rnd() < 0.3) return value(0);
  switch (command) {
    case 'save_text_to_folder': return { folderPath: pick([folder, inside(), value(3)]), filename: name_arg(), content: rnd() < 0.1 ? 'x'.repeat(1 << 20) : text(30) };
    case 'save_image_to_folder': return { folderPath: pick([folder, inside()]), filename: name_arg(), base64Data: pick(['', 'iVBORw0KGgo=', text(20), 'AAAA'.repeat(int(1000))]) };
    case 'create_folder_path': return { path: inside() };
    case 'path_exists': return { path: pick(['/', folder, text(12), 5, null]) };
    default: return value(0);
  }
};
const make_call = (i) => {
  const r = rnd();
  if (huge_every > 0 && i % huge_every === huge_every - 1) {
    huge += 1;
    return { command: pick(['path_exists', 'save_text_to_folder', 'plugin:store|set', 'no_such']), args: { path: 'x'.repeat(20 << 20), folderPath: folder, filename: 'big', content: 'y'.repeat(20 << 20), rid: 1, key: 'k', value: 'z' }, expect: 'any' };
  }
  if (r < 0.25) { const c = text(1 + int(12)); return { command: c, args: value(0), expect: 'not_found' }; }
  if (r < 0.4) { const c = recase(pick(EIGHT)); return { command: c, args: {}, expect: 'not_found' }; }
  if (r < 0.6) { const [p, op] = pick(REFUSED).split('|'); const c = 'plugin:' + (rnd() < 0.5 ? recase(p) : p) + '|' + op; return { command: c, args: value(0), expect: 'refused' }; }
  if (r < 0.7) { const c = 'plugin:' + recase(pick(PLUGINS)) + '|' + recase('load'); return { command: c, args: value(0), expect: 'refused' }; }
  if (r < 0.8) { return { command: 'plugin:store|' + pick(['load', 'set', 'get', 'save', 'delete', 'keys']), args: { path: pick(['../escape.json', '/tmp/escape.json', 'sub/../../x.json', 'ok.json', '']), rid: pick([1, 2, -1, 2 ** 40, 'x']), key: text(4), value: value(0) }, expect: 'store' }; }
  const c = pick(['save_text_to_folder', 'save_image_to_folder', 'create_folder_path', 'path_exists', 'get_clipboard_image']);
  return { command: c, args: args_for(c), expect: 'command' };
};
const invoke = window.__KELVARN_INTERNALS__.invoke;
const problems = [];
let settled = 0, resolved = 0;
const check = (call, outcome) => {
  settled += 1;
  if (outcome.ok) {
    resolved += 1;
    if (call.expect === 'not_found' || call.expect === 'refused') problems.push(call.command + ' resolved');
    return;
  }
  const e = outcome.e;
  if (typeof e !== 'string') { problems.push(call.command + ' rejected with a non-string'); return; }
  // A name with a lone surrogate is refused in the page and quoted whole; one with a NUL reaches
  // the host, whose error text stops at the NUL: it must still fail.
  const quotable = !call.command.isWellFormed() || !call.command.includes('\\u0000');
  if (!quotable) return;
  if (call.expect === 'not_found' && e !== 'Command ' + call.command + ' not found') problems.push('not found text: ' + e.slice(0, 120));
  if (call.expect === 'refused' && e !== 'Command ' + call.command + ' not allowed by ACL') problems.push('refusal text: ' + e.slice(0, 120));
  if (call.expect !== 'refused' && / not allowed by ACL$/.test(e)) problems.push('wrongly refused: ' + e.slice(0, 120));
  if (call.expect === 'command' && typeof call.args !== 'object' && !e.startsWith('invalid args')) problems.push('argument error text: ' + e.slice(0, 120));
};
const pending = [];
for (let i = 0; i < calls; ++i) {
  const call = make_call(i);
  let once = 0;
  pending.push(invoke(call.command, call.args).then((v) => ({ ok: true, v }), (e) => ({ ok: false, e }))
    .then((outcome) => { once += 1; if (once !== 1) problems.push('settled twice'); check(call, outcome); }));
  if (pending.length >= 50) await Promise.all(pending.splice(0));
}
await Promise.all(pending);
return { settled, resolved, huge, problems: problems.slice(0, 20), problem_count: problems.length };
`;
