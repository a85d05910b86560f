import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, render, waitFor } from '@testing-library/preact';
import { ImagePreview } from './ImagePreview';

// A whole 3×2 red PNG.
const SHOT =
  'iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAYAAACddGYaAAAAEUlEQVR4nGP4z8DwH4YZkDkAm34L9XKwuTwAAAAASUVORK5CYII=';
const SHOT_BYTES = Uint8Array.from(atob(SHOT), (c) => c.charCodeAt(0));

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

// jsdom has no blob URLs: these stand in for the engine's, and record what was made and freed.
function stubBlobUrls() {
  const made: Blob[] = [];
  const revoked: string[] = [];
  URL.createObjectURL = vi.fn((blob: Blob) => {
    made.push(blob);
    return `blob:test/${made.length}`;
  });
  URL.revokeObjectURL = vi.fn((url: string) => void revoked.push(url));
  return { made, revoked };
}

describe('ImagePreview', () => {
  it('shows the size in its first paint and the picture from a blob of the same bytes after', async () => {
    const { made, revoked } = stubBlobUrls();
    const { container, unmount } = render(<ImagePreview image={SHOT} />);
    expect(container.querySelector('.image-preview-size')?.textContent).toBe('3 × 2');
    expect(container.querySelector('img')).toBeNull();
    await waitFor(() => expect(container.querySelector('img')?.getAttribute('src')).toBe('blob:test/1'));
    expect(made).toHaveLength(1);
    expect(made[0].type).toBe('image/png');
    expect(new Uint8Array(await made[0].arrayBuffer())).toEqual(SHOT_BYTES);
    unmount();
    expect(revoked).toEqual(['blob:test/1']);
  });

  it('says the size is unknown for bytes that are no PNG', () => {
    stubBlobUrls();
    const { container } = render(<ImagePreview image={btoa('GIF89a and then some more bytes here')} />);
    expect(container.querySelector('.image-preview-size')?.textContent).toBe('Unknown size');
  });
});
