import { describe, expect, it } from 'vitest';
import { formatBytes } from './formatBytes';

describe('formatBytes', () => {
  it.each([
    [0, '0 bytes'],
    [1, '1 byte'],
    [999, '999 bytes'],
    [1000, '1.0 KB'],
    [1234, '1.2 KB'],
    [99_949, '99.9 KB'],
    [123_456, '123 KB'],
    [999_949, '1.0 MB'],
    [12_400_000, '12.4 MB'],
    [3_200_000_000, '3.2 GB'],
    [5e15, '5000 TB'],
  ])('%d bytes read as %s', (bytes, text) => {
    expect(formatBytes(bytes)).toBe(text);
  });

  it.each([[-1], [Number.NaN], [Number.POSITIVE_INFINITY]])('%d is shown as nothing', (bytes) => {
    expect(formatBytes(bytes)).toBe('');
  });
});
