import { afterEach, describe, expect, it, vi } from 'vitest';
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import type { DraggableFile } from '../../lib/commands';
import { FlashMessage } from './FlashMessage';

afterEach(cleanup);

function renderFile(file: DraggableFile | null) {
  const onDragFile = vi.fn<(file: DraggableFile) => void>();
  const onHold = vi.fn<(held: boolean) => void>();
  render(
    <FlashMessage
      text="Saved shot.png to Shots"
      actionLabel={null}
      onAction={() => undefined}
      file={file}
      onDragFile={onDragFile}
      onHold={onHold}
    />,
  );
  return { message: screen.getByRole('status'), onDragFile, onHold };
}

describe('a saved file in the message', () => {
  it('is dragged out once the pointer moves with the button down', () => {
    const { message, onDragFile } = renderFile({ path: '/home/me/Shots/shot.png' });
    expect(message.classList.contains('flash-message--file')).toBe(true);
    fireEvent.mouseDown(message, { button: 0, clientX: 50, clientY: 40 });
    fireEvent.mouseMove(window, { buttons: 1, clientX: 52, clientY: 41 });
    expect(onDragFile).not.toHaveBeenCalled();
    fireEvent.mouseMove(window, { buttons: 1, clientX: 58, clientY: 44 });
    fireEvent.mouseMove(window, { buttons: 1, clientX: 90, clientY: 80 });
    expect(onDragFile.mock.calls).toEqual([[{ path: '/home/me/Shots/shot.png' }]]);
  });

  it.each([
    ['a click', [{ type: 'up' }]],
    ['a move after the button was let go', [{ type: 'up' }, { type: 'move', buttons: 1 }]],
    ['a move with no button down', [{ type: 'move', buttons: 0 }, { type: 'move', buttons: 1 }]],
  ])('is not dragged by %s', (_name, steps) => {
    const { message, onDragFile } = renderFile({ path: '/home/me/Shots/shot.png' });
    fireEvent.mouseDown(message, { button: 0, clientX: 10, clientY: 10 });
    for (const step of steps as { type: string; buttons?: number }[]) {
      if (step.type === 'up') fireEvent.mouseUp(window);
      else fireEvent.mouseMove(window, { buttons: step.buttons, clientX: 60, clientY: 60 });
    }
    expect(onDragFile).not.toHaveBeenCalled();
  });

  it('stays while the pointer is on it', () => {
    const { message, onHold } = renderFile({ path: '/home/me/Shots/shot.png' });
    fireEvent.mouseEnter(message);
    fireEvent.mouseLeave(message);
    expect(onHold.mock.calls).toEqual([[true], [false]]);
  });

  it('is absent from a message about no file, which lets the pointer through', () => {
    const { message, onDragFile, onHold } = renderFile(null);
    expect(message.classList.contains('flash-message--file')).toBe(false);
    fireEvent.mouseEnter(message);
    fireEvent.mouseDown(message, { button: 0, clientX: 10, clientY: 10 });
    fireEvent.mouseMove(window, { buttons: 1, clientX: 60, clientY: 60 });
    expect(onDragFile).not.toHaveBeenCalled();
    expect(onHold).not.toHaveBeenCalled();
  });
});
