// Every path of the program's own origin is answered with the entry page.
import assert from 'node:assert/strict';
import { app_test } from './lib/app.mjs';

const ENTRY_PAGE = 'return {title: document.title, root: document.getElementById("root") !== null, path: location.pathname}';

app_test('the entry page and its bridge are there at start', async (app) => {
  const page = await app.script(ENTRY_PAGE);
  assert.equal(page.title, 'Kelvarn');
  assert.equal(page.root, true, '#root is present');
});

app_test('the root, the entry page and unknown paths all serve the entry page', async (app, t) => {
  for (const path of ['/', '/index.html', '/no/such/file', '/assets/missing.js']) {
    await t.test(path, async () => {
      await app.navigate(`kelvarn://localhost${path}`);
      const page = await app.script(ENTRY_PAGE);
      assert.equal(page.path, path, 'the address is kept');
      assert.equal(page.title, 'Kelvarn');
      assert.equal(page.root, true, '#root is present');
    });
  }
});
