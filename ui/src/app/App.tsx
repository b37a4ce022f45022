import { useEffect, useState } from 'react';
import { loadRenderer } from '../render/load';

const SAMPLE = 'Open a Markdown document to read it here, with math like $e^{i\\pi} + 1 = 0$.';

export function App() {
  const [sample, setSample] = useState('');

  useEffect(() => {
    let live = true;
    void loadRenderer()
      .then(({ renderMarkdown }) => renderMarkdown(SAMPLE))
      .then((result) => {
        if (live) setSample(result.html);
      });
    return () => {
      live = false;
    };
  }, []);

  return (
    <main className="placeholder">
      <h1>SKVO</h1>
      {/* The renderer's output is already sanitised. */}
      <div className="vq-content" dangerouslySetInnerHTML={{ __html: sample }} />
    </main>
  );
}
