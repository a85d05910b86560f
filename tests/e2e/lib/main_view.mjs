// What the main view shows, read from the page as plain data: the holster rows, the paste hint,
// the flash message, the save dialog and the scratchpad.
import { By } from 'selenium-webdriver';
import { within } from './webdriver.mjs';
import { wait_until } from './processes.mjs';
import { EDITOR_TEXT, SCRATCHPAD } from './scratchpad.mjs';
import { click, element, focus_window, press_keys, type_text } from './user_input.mjs';
import { find_window } from './x11.mjs';

const VIEW_SCRIPT = `
  const text = (el) => (el ? el.textContent : null);
  const focused = document.activeElement;
  const input = document.querySelector('.save-dialog-input');
  const area = document.querySelector('${SCRATCHPAD}');
  const save = document.querySelector('.scratchpad-save');
  return {
    loaded: document.querySelector('.app') !== null,
    holsters: [...document.querySelectorAll('.holster-row')].map((row) => ({
      name: text(row.querySelector('.holster-name-text')),
      path: text(row.querySelector('.holster-path')),
      active: row.getAttribute('aria-current') === 'true',
      missing: row.classList.contains('holster-row--missing'),
      note: text(row.querySelector('.holster-missing-note')),
      icon: text(row.querySelector('.holster-icon')),
    })),
    hint: text(document.querySelector('.holster-hint')),
    flash: text(document.querySelector('.flash-message')),
    dialog: input && {
      title: text(document.getElementById('save-dialog-title')),
      target: text(document.querySelector('.save-dialog-target')),
      extension: text(document.querySelector('.save-dialog-ext')),
      name: input.value,
      focused: focused === input,
      selected: input.value.slice(input.selectionStart, input.selectionEnd),
    },
    tasks: [...document.querySelectorAll('.task-row')].map((row) => ({
      text: text(row.querySelector('.task-row__text')),
      done: row.classList.contains('is-done'),
    })),
    scratchpad: (${EDITOR_TEXT})(area),
    save_button: save && { label: save.textContent, disabled: save.disabled, title: save.title },
    focus: focused ? focused.tagName : null,
    font_size: getComputedStyle(document.documentElement).fontSize,
  };`;

export function read_view(app) {
  return app.script(VIEW_SCRIPT);
}

// Waits until `accept(view)` holds and returns that view; the last view seen is in the error.
export async function view_when(app, accept, what, timeout_ms = 10000) {
  let last = null;
  try {
    return await wait_until(
      async () => {
        last = await read_view(app);
        return accept(last) ? last : null;
      },
      { timeout_ms, what },
    );
  } catch (error) {
    error.message += `\nlast view: ${JSON.stringify(last)}`;
    throw error;
  }
}

// The one holster row whose name line reads `name` (names in these tests hold no quotes).
export async function holster_row(app, name) {
  const xpath = `//li[contains(@class, 'holster-row')][.//*[@class='holster-name-text' and .='${name}']]`;
  const rows = await within(app.session.findElements(By.xpath(xpath)), 10000, 'the holster rows');
  if (rows.length !== 1) throw new Error(`${rows.length} holster rows named "${name}"`);
  return rows[0];
}

// Adds a task with real keys: the field, the text, Return.
export async function add_task(app, text) {
  await click(await element(app, '.task-add__input'));
  await focus_window(app.display, await find_window(app.display));
  await type_text(app.display, text);
  await press_keys(app.display, 'Return');
  await view_when(app, (view) => view.tasks.some((task) => task.text === text), `the task "${text}"`);
}

// Ctrl+V from outside the fields with the picture in `png_file` on the clipboard, as a user does
// after copying a screenshot; answers the view with the screenshot dialog up.
export async function paste_screenshot(app, clip, png_file) {
  await clip.hold_png_file(png_file);
  await click(await element(app, '.holster-header .section-label'));
  await view_when(app, (view) => view.focus === 'BODY', 'the focus outside the fields');
  await focus_window(app.display, await find_window(app.display));
  await press_keys(app.display, 'ctrl+v');
  return view_when(app, (v) => v.dialog?.focused, 'the screenshot dialog');
}

// A flash message stays for two seconds, and on a loaded machine a poll of the view may come too
// late to see it. This records the text of every flash the page shows from now on; `next`
// answers the first one not yet taken.
export async function record_flashes(app) {
  await app.script(`
    if (!window.__flashes_seen) {
      window.__flashes_seen = [];
      let last = null;
      new MutationObserver(() => {
        const text = document.querySelector('.flash-message')?.textContent ?? null;
        if (text !== last && text !== null) window.__flashes_seen.push(text);
        last = text;
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    }
    return true;`);
  let taken = await app.script('return window.__flashes_seen.length');
  return {
    async next(what) {
      let seen = [];
      const found = await wait_until(
        async () => {
          seen = await app.script('return window.__flashes_seen');
          return seen.length > taken ? seen[taken] : null;
        },
        { what },
      ).catch((error) => {
        throw new Error(`${error.message}; flashes shown: ${JSON.stringify(seen.slice(taken))}`);
      });
      taken += 1;
      return found;
    },
  };
}
