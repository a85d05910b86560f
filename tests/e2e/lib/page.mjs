// Reading and driving the interface through WebDriver: elements by selector, keys, and the
// shown state of the task list.
import { By, Key } from 'selenium-webdriver';
import { within } from './webdriver.mjs';
import { wait_until } from './processes.mjs';

const CALL_TIMEOUT_MS = 15000;

export { Key };

export function element(app, selector) {
  return within(app.session.findElement(By.css(selector)), CALL_TIMEOUT_MS, `find ${selector}`);
}

export async function type_into(app, selector, ...keys) {
  const field = await element(app, selector);
  await within(field.sendKeys(...keys), CALL_TIMEOUT_MS, `type into ${selector}`);
}

export async function click(app, selector) {
  const target = await element(app, selector);
  await within(target.click(), CALL_TIMEOUT_MS, `click ${selector}`);
}

// The close button ends the program, which may cut the click's own reply short; whether the
// click worked shows in the program's exit, which the caller checks.
export async function click_close(app) {
  await click(app, '.title-bar__close').catch(() => {});
}

export async function double_click(app, target) {
  const actions = app.session.actions({ async: true }).doubleClick(target);
  await within(actions.perform(), CALL_TIMEOUT_MS, 'double click');
}

// Waits until the loaded view is on screen (the store has been read).
export function wait_for_view(app) {
  return wait_until(() => app.script('return document.querySelector(".title-bar") !== null'), {
    timeout_ms: 20000,
    what: 'the loaded main view',
  });
}

// The task rows as shown, top to bottom: text (or the edit field's value) and ticked state.
export function shown_tasks(app) {
  return app.script(`
    return Array.from(document.querySelectorAll('.task-row')).map((row) => {
      const text = row.querySelector('.task-row__text');
      const edit = row.querySelector('.task-row__edit');
      return {
        text: text ? text.textContent : edit.value,
        done: row.querySelector('[role="checkbox"]').getAttribute('aria-checked') === 'true',
      };
    });`);
}

export const shown_texts = async (app) => (await shown_tasks(app)).map((task) => task.text);

export function open_count_text(app) {
  return app.script('return document.querySelector(".task-list__count").textContent');
}

// Waits for the shown state to match; returns what was last seen for the assertion's message.
export async function wait_for_shown(app, read, want, what) {
  let seen;
  try {
    await wait_until(
      async () => {
        seen = await read(app);
        return JSON.stringify(seen) === JSON.stringify(want);
      },
      { timeout_ms: 5000, what },
    );
  } catch {
    // the caller's assertion reports the difference
  }
  return seen;
}
