// What a user does: clicks on the page's own elements through WebDriver, real X key events with
// xdotool, and the GTK folder dialog driven from the keyboard.
import { By } from 'selenium-webdriver';
import { within } from './webdriver.mjs';
import { run, wait_until, sleep } from './processes.mjs';
import { find_window } from './x11.mjs';

const STEP_MS = 15000;

async function x(display, args) {
  const result = await run('xdotool', args, { env: { ...process.env, DISPLAY: display }, timeout_ms: STEP_MS });
  if (result.code !== 0) throw new Error(`xdotool ${args.join(' ')} failed: ${result.stderr.trim()}`);
  return result.stdout;
}

function literal(text) {
  // XPath 1.0 has no escape for quotes: concat() the parts when the text holds both kinds.
  if (!text.includes("'")) return `'${text}'`;
  if (!text.includes('"')) return `"${text}"`;
  return `concat('${text.split("'").join(`', "'", '`)}')`;
}

// The one element matched by `css`, waiting for it to appear.
export async function element(app, css, timeout_ms = 10000) {
  return wait_until(
    async () => {
      const found = await within(app.session.findElements(By.css(css)), STEP_MS, `find ${css}`);
      return found.length === 1 ? found[0] : null;
    },
    { timeout_ms, what: `one element matching ${css}` },
  );
}

// The one button whose text, trimmed, is `text`.
export async function button(app, text, timeout_ms = 10000) {
  const path = `//button[normalize-space(.)=${literal(text)}]`;
  return wait_until(
    async () => {
      const found = await within(app.session.findElements(By.xpath(path)), STEP_MS, `find ${path}`);
      return found.length === 1 ? found[0] : null;
    },
    { timeout_ms, what: `one button reading "${text}"` },
  );
}

export async function click(target) {
  await within(target.click(), STEP_MS, 'a click');
}

export async function click_button(app, text) {
  await click(await button(app, text));
}

export async function text_of(app, css) {
  return within((await element(app, css)).getText(), STEP_MS, `the text of ${css}`);
}

// Waits until `probe(app)` returns something truthy and returns it.
export function wait_for(app, probe, what, timeout_ms = 10000) {
  return wait_until(() => probe(app), { timeout_ms, what });
}

// Gives the program's window the keyboard focus; without a window manager this is the only way.
export async function focus_window(display, id) {
  await x(display, ['windowfocus', '--sync', id]);
}

// Real key events to whichever window has the focus (GTK ignores `key --window`).
export async function press_keys(display, ...keys) {
  await x(display, ['key', '--clearmodifiers', ...keys]);
}

// xdotool drops line breaks inside a typed text: each one is sent as its own Return.
export async function type_text(display, text) {
  const lines = text.split('\n');
  for (const [index, line] of lines.entries()) {
    if (index > 0) await press_keys(display, 'Return');
    if (line !== '') await x(display, ['type', '--delay', '15', line]);
  }
}

export const FOLDER_DIALOG_TITLE = 'Select folder for holster';

// Picks `folder` in the GTK folder dialog that the page has just opened: location field, path,
// Return. Resolves once the dialog is gone.
export async function pick_folder(display, folder) {
  const dialog = await find_window(display, FOLDER_DIALOG_TITLE, 15000);
  await focus_window(display, dialog);
  await press_keys(display, 'ctrl+l');
  // The location field takes keys once it is shown; typing at once loses the first characters.
  await sleep(300);
  await type_text(display, folder);
  await sleep(200);
  await press_keys(display, 'Return');
  await wait_until(
    async () => {
      const out = await run('xdotool', ['search', '--onlyvisible', '--name', `^${FOLDER_DIALOG_TITLE}$`], {
        env: { ...process.env, DISPLAY: display },
      });
      return out.stdout.trim() === '';
    },
    { timeout_ms: 10000, what: 'the folder dialog to close' },
  );
}
