import { describe, expect, it } from 'vitest';
import { openFolderTitle } from './platformTexts';

describe('openFolderTitle', () => {
  it.each([
    ['Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko)', 'Open in file manager'],
    ['Mozilla/5.0 (X11; FreeBSD amd64) AppleWebKit/605.1.15', 'Open in file manager'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 Edg/120.0', 'Open in Explorer'],
  ])('for %s says %j', (agent, title) => {
    expect(openFolderTitle(agent)).toBe(title);
  });
});
