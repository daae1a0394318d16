import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { LogLine } from '../hooks/useLog';
import { logTime } from '../logic';
import type { LogStream } from '../types';
import { LogView } from './LogView';

describe('LogView', () => {
  const line = (i: number, stream: LogStream = 'stdout'): LogLine => {
    const ts = new Date(2026, 0, 2, 14, 3, 7).getTime() + i * 1000;
    return { line: `  linha ${i}  `, step: 'git', stream, ts, seq: i, time: logTime(ts) };
  };

  it('empty: "aguardando eventos…"; the first line replaces it', () => {
    const { rerender } = render(<LogView logs={[]} />);
    screen.getByText('aguardando eventos…');
    rerender(<LogView logs={[line(0, 'info')]} />);
    expect(screen.queryByText('aguardando eventos…')).toBeNull();
    screen.getByText('14:03:07');
    const text = screen.getByText('linha 0');
    expect(text.textContent).toBe('  linha 0  ');
    expect(text.style.color).toBe('var(--acc)');
  });

  it('follows within 24 px of the bottom: 30 px above stays, 20 px above goes to the end', () => {
    let logs = [line(0), line(1)];
    const { rerender } = render(<LogView logs={logs} />);
    const view = screen.getByTestId('log-view');
    let height = 1000;
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => height });
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });

    /** The user scrolls to `scrolledTo` (none: stays), then a line arrives and the content grows to `grownTo`. */
    const scrollThenAppend = (scrolledTo: number | null, grownTo: number) => {
      if (scrolledTo !== null) {
        top = scrolledTo;
        fireEvent.scroll(view);
      }
      height = grownTo;
      logs = [...logs, line(logs.length)];
      rerender(<LogView logs={logs} />);
    };

    // following at first: a new line brings the view to the end
    scrollThenAppend(null, 1000);
    expect(top).toBe(1000);

    scrollThenAppend(870, 1020); // 30 px above the bottom
    expect(top).toBe(870);

    scrollThenAppend(900, 1040); // 20 px above the bottom
    expect(top).toBe(1040);
  });

  it('keeps following when the full buffer drops the oldest line as the newest arrives', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 5000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);
    expect(top).toBe(5000);
  });

  it('following a full buffer, only the rows that fill the view are drawn; scrolled away, all are, the top line staying put', () => {
    const full = Array.from({ length: 500 }, (_, i) => line(i));
    const { rerender } = render(<LogView logs={full} />);
    const view = screen.getByTestId('log-view');
    let top = 0;
    Object.defineProperty(view, 'clientHeight', { configurable: true, get: () => 100 });
    Object.defineProperty(view, 'scrollHeight', { configurable: true, get: () => 9000 });
    Object.defineProperty(view, 'scrollTop', { configurable: true, get: () => top, set: (v) => (top = v) });
    rerender(<LogView logs={[...full.slice(1), line(500)]} />);

    const kept = full.slice(1).concat(line(500));
    const drawn = [...view.children] as HTMLElement[];
    expect(drawn.length).toBeGreaterThan(100 / 17);
    expect(drawn.length).toBeLessThan(40);
    expect(drawn.map((r) => r.lastElementChild!.textContent)).toEqual(kept.slice(500 - drawn.length).map((l) => l.line));
    const first = drawn[0];
    expect(parseFloat(first.style.marginTop)).toBeCloseTo((500 - drawn.length) * 10.5 * 1.65);
    expect(top).toBe(9000);

    // The first drawn row sits 40 px below the top of the view; once every row is drawn the
    // rows above it take their real height, and the view moves with it.
    Object.defineProperty(first, 'offsetTop', { configurable: true, get: () => (view.firstElementChild === first ? 8040 : 8800) });
    top = 8000;
    fireEvent.scroll(view);
    const rows = [...view.children] as HTMLElement[];
    expect(rows.map((r) => r.lastElementChild!.textContent)).toEqual(kept.map((l) => l.line));
    expect(rows).toContain(first);
    expect(first.style.marginTop).toBe('');
    expect(top).toBe(8760);
  });

  it.each([
    ['stderr', 'var(--warn)'],
    ['stdout', 'var(--ink-2)'],
    ['other', ''],
  ])('stream %s colour', (stream, color) => {
    render(<LogView logs={[line(7, stream as LogStream)]} />);
    expect(screen.getByText('linha 7').style.color).toBe(color);
  });
});
