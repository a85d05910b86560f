import { useEffect, useState } from 'preact/hooks';
import { pngSize } from '../../lib/pngSize';
import './ImagePreview.css';

export interface ImagePreviewProps {
  // The PNG as base64, as the clipboard gave it.
  image: string;
}

// The picture about to be saved, small, with its size. The size comes from the header at once;
// the picture itself is handed to the engine as a blob after the first paint, so that a large
// screenshot never holds the dialog back.
export function ImagePreview({ image }: ImagePreviewProps) {
  const size = pngSize(image);
  const [url, setUrl] = useState<string | null>(null);

  useEffect(() => {
    let live = true;
    let made: string | null = null;
    // The engine decodes the base64 off the page's script; the blob's URL lets the image decode
    // (and be scaled down) asynchronously too.
    void fetch(`data:image/png;base64,${image}`)
      .then((response) => response.blob())
      .then((blob) => {
        if (!live) return;
        made = URL.createObjectURL(blob);
        setUrl(made);
      })
      .catch(() => undefined);
    return () => {
      live = false;
      if (made !== null) URL.revokeObjectURL(made);
    };
  }, [image]);

  return (
    <figure class="image-preview">
      <div class="image-preview-frame">
        {url !== null && <img class="image-preview-picture" src={url} alt="" decoding="async" />}
      </div>
      <figcaption class="image-preview-size text-xxs">
        {size === null ? 'Unknown size' : `${size.width} × ${size.height}`}
      </figcaption>
    </figure>
  );
}
