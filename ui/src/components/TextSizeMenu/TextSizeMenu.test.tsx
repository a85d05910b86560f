import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { TextSizeMenu } from './TextSizeMenu';

afterEach(cleanup);

function setup(fontSize: number) {
  const onChange = vi.fn();
  render(<TextSizeMenu fontSize={fontSize} onChange={onChange} />);
  const button = (name: string) => screen.getByTitle(name) as HTMLButtonElement;
  return { onChange, button };
}

describe('TextSizeMenu', () => {
  it.each([
    [11, true, false, 11],
    [12, false, false, 11],
    [13, false, false, 12],
    [16, false, false, 15],
    [17, false, true, 16],
  ])('at %ipx: A− disabled %s, A+ disabled %s', (size, decreaseOff, increaseOff, smaller) => {
    const { onChange, button } = setup(size);
    expect(button('Decrease text size').disabled).toBe(decreaseOff);
    expect(button('Increase text size').disabled).toBe(increaseOff);
    expect(button('Reset to default').textContent).toBe(`${size}px`);
    fireEvent.click(button('Decrease text size'));
    fireEvent.click(button('Increase text size'));
    const expected = [...(decreaseOff ? [] : [[smaller]]), ...(increaseOff ? [] : [[size + 1]])];
    expect(onChange.mock.calls).toEqual(expected);
  });

  it('resets to 13 from any size', () => {
    const { onChange, button } = setup(17);
    fireEvent.click(button('Reset to default'));
    expect(onChange).toHaveBeenCalledWith(13);
  });

  it.each([11, 17])('the bars set any size directly, even at the %ipx bound', (current) => {
    const { onChange, button } = setup(current);
    for (let size = 11; size <= 17; size++) fireEvent.click(button(`${size}px`));
    expect(onChange.mock.calls.map(([size]) => size)).toEqual([11, 12, 13, 14, 15, 16, 17]);
  });

  it('marks only the current size bar', () => {
    setup(14);
    const pressed = screen
      .getAllByRole('button')
      .filter((button) => button.getAttribute('aria-pressed') === 'true')
      .map((button) => button.title);
    expect(pressed).toEqual(['14px']);
  });
});
