// The text-size menu in the running program: it opens from "···", its controls set the root
// font size, rem sizes follow while px sizes stay, and the size comes back after a restart.
import assert from 'node:assert/strict';
import { runs_test, saved_app_data, write_app_data, tasks_of } from './lib/runs.mjs';
import { click, click_close, wait_for_shown, wait_for_view } from './lib/page.mjs';
import { move_to, press, release } from './lib/pointer.mjs';
import { run, wait_until } from './lib/processes.mjs';
import { find_window, window_geometry } from './lib/x11.mjs';

const MENU = '.text-size-menu';
const root_size = (app) => app.script('return document.documentElement.style.fontSize');
const is_open = (app) => app.script(`return document.querySelector('${MENU}') !== null`);
const computed = (app, selector) =>
  app.script('return getComputedStyle(document.querySelector(arguments[0])).fontSize', selector);

const STEPS = [
  { control: '[title="Increase text size"]', want: '14px' },
  { control: '[title="Decrease text size"]', want: '13px' },
  { control: '[title="Decrease text size"]', want: '12px' },
  { control: '[title="11px"]', want: '11px' },
  { control: '[title="Reset to default"]', want: '13px' },
  { control: '[title="17px"]', want: '17px' },
];

runs_test('the text-size menu sets the root font size, which persists', async (runs, t) => {
  write_app_data(runs.dirs, { tasks: tasks_of(['A']) });
  let app = await runs.start();
  await wait_for_view(app);
  assert.equal(await root_size(app), '13px', 'the default size is applied at start');
  assert.equal(await is_open(app), false);
  await click(app, '.title-bar__settings');
  assert.equal(await is_open(app), true, '"···" opens the menu');

  for (const { control, want } of STEPS) {
    await t.test(`${control} gives ${want}`, async () => {
      await click(app, `${MENU} ${control}`);
      assert.equal(await wait_for_shown(app, root_size, want, `the root font size ${want}`), want);
      assert.equal(await is_open(app), true, 'the menu stays open');
      assert.equal(await app.script(`return document.querySelector('${MENU} .is-current').title`), want);
    });
  }

  await t.test('at 17 the task text is 12.75px, section titles stay 9px, A+ is disabled', async () => {
    assert.equal(await computed(app, '.task-row__text'), '12.75px');
    assert.equal(await computed(app, '.section-label'), '9px');
    assert.equal(await app.script(`return document.querySelector('${MENU} [title="Increase text size"]').disabled`), true);
    assert.equal(await app.script(`return document.querySelector('${MENU} [title="Decrease text size"]').disabled`), false);
  });

  // Buttons and rows fade every property; a new text size must not animate their sizes. The
  // transitions are looked for as soon as the root's size has changed: they last only 0.1 s.
  await t.test('a size change starts no size animations', async () => {
    const animated = await app.script(
      `const root = document.documentElement;
       const before = root.style.fontSize;
       return new Promise((resolve) => {
         const paint = /(^|-)color$|^opacity$/;
         const observer = new MutationObserver(() => {
           if (root.style.fontSize === before) return;
           observer.disconnect();
           resolve(document.getAnimations()
             .filter((a) => a instanceof CSSTransition && !paint.test(a.transitionProperty))
             .map((a) => a.transitionProperty));
         });
         observer.observe(root, { attributes: true, attributeFilter: ['style'] });
         document.querySelector(arguments[0]).click();
       });`,
      `${MENU} [title="Decrease text size"]`,
    );
    assert.deepEqual(animated, []);
    await click(app, `${MENU} [title="17px"]`);
    assert.equal(await wait_for_shown(app, root_size, '17px', 'the root font size 17px'), '17px');
  });

  await t.test('a press elsewhere closes the menu', async () => {
    await click(app, '.scratchpad-text');
    assert.equal(await wait_for_shown(app, is_open, false, 'the menu to close'), false);
  });

  await t.test('the size is saved and applied after a restart', async () => {
    const saved = await saved_app_data(runs.dirs, (data) => data.fontSize === 17, 'fontSize 17 saved');
    assert.equal(saved.fontSize, 17);
    await click_close(app);
    assert.equal(await app.wait_for_exit(15000), true, 'the program ended');
    app = await runs.start();
    await wait_for_view(app);
    assert.equal(await wait_for_shown(app, root_size, '17px', 'the saved size'), '17px');
    assert.equal(await computed(app, '.task-row__text'), '12.75px');
  });
});

// The tooltip windows the program shows now (GTK's own, of the window type "tooltip").
async function shown_tooltips(display) {
  const env = { ...process.env, DISPLAY: display };
  const ids = (await run('xdotool', ['search', '--onlyvisible', '--class', '^kelvarn$'], { env })).stdout
    .split('\n')
    .filter(Boolean);
  const types = await Promise.all(ids.map((id) => run('xprop', ['-id', id, '_NET_WM_WINDOW_TYPE'], { env })));
  return ids.filter((_, index) => types[index].stdout.includes('_NET_WM_WINDOW_TYPE_TOOLTIP'));
}

runs_test('the size controls stay under the pointer, and no tooltip covers the open menu', async (runs, t) => {
  write_app_data(runs.dirs, { fontSize: 17 });
  const app = await runs.start();
  await wait_for_view(app);
  // Measured once: a tooltip is a window of the same title, which the lookup would not tell apart.
  const origin = await window_geometry(app.display, await find_window(app.display));
  const centre = async (selector) => {
    const r = await app.script('return document.querySelector(arguments[0]).getBoundingClientRect().toJSON()', selector);
    return { x: origin.x + r.x + r.width / 2, y: origin.y + r.y + r.height / 2 };
  };
  const tooltip_shown = async () => ((await shown_tooltips(app.display)).length > 0 ? true : null);
  const settings = await centre('.title-bar__settings');

  await t.test('"···" shows its tooltip while the menu is closed', async () => {
    await move_to(app.display, settings.x - 3, settings.y);
    await move_to(app.display, settings.x, settings.y);
    const shown = await wait_until(tooltip_shown, {
      timeout_ms: 5000,
      what: 'the "Settings" tooltip',
    });
    assert.equal(shown, true);
  });

  await t.test('with the menu open, the pointer over "···" brings no tooltip', async () => {
    await press(app.display);
    await release(app.display);
    assert.equal(await wait_for_shown(app, is_open, true, 'the menu to open'), true);
    await wait_until(async () => !(await tooltip_shown()), { timeout_ms: 5000, what: 'the press to hide the tooltip' });
    await move_to(app.display, settings.x + 2, settings.y + 1);
    // The toolkit shows a tooltip half a second after the pointer rests; this waits four times that.
    const tooltip = await wait_until(tooltip_shown, {
      timeout_ms: 2000,
      what: 'a tooltip',
    }).catch(() => false);
    assert.equal(tooltip, false, 'no tooltip over the open menu');
  });

  // The size label and the two buttons change size with the text; a hand clicking on and on at
  // one spot must stay on the same button.
  for (const { control, from, sizes } of [
    { control: 'Decrease text size', from: 17, sizes: [16, 15, 14, 13, 12, 11] },
    { control: 'Increase text size', from: 11, sizes: [12, 13, 14, 15, 16, 17] },
  ]) {
    await t.test(`clicks at one spot on "${control}" go one size at a time from ${from} to ${sizes.at(-1)}`, async () => {
      assert.equal(await root_size(app), `${from}px`);
      const at = await centre(`${MENU} [title="${control}"]`);
      await move_to(app.display, at.x, at.y);
      for (const size of sizes) {
        await press(app.display);
        await release(app.display);
        const want = `${size}px`;
        assert.equal(await wait_for_shown(app, root_size, want, `the root font size ${want}`), want);
      }
    });
  }
});
