import './FlashMessage.css';

export interface FlashMessageProps {
  text: string;
}

// Stays mounted while messages replace each other, so the pulse runs only when it comes up.
export function FlashMessage({ text }: FlashMessageProps) {
  return (
    <div class="flash-message flash-success" role="status" aria-live="polite">
      {text}
    </div>
  );
}
