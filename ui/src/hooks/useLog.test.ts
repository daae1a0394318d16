import { act, renderHook, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { logTime } from '../logic';
import { install, makeBridge } from '../test/fakeBridge';
import { useLog, useLogLines } from './useLog';

describe('useLog', () => {
  const payload = (i: number) => ({ line: `l${i}`, step: 'git', stream: 'stdout', ts: 1_767_300_000_000 + i * 250 });

  // The hook on a fresh bridge, subscribed; renders() counts its renders so far.
  async function mount() {
    const b = install(makeBridge());
    let count = 0;
    const { result } = renderHook(() => {
      count += 1;
      return useLogLines(useLog());
    });
    await act(async () => {});
    return { b, result, renders: () => count };
  }

  it('appends the events of one delivery in one update, numbered in arrival order, each time formatted', async () => {
    const { b, result, renders } = await mount();
    const before = renders();

    await act(async () => {
      for (let i = 0; i < 600; i++) b.emit('setup://log', payload(i));
    });
    await waitFor(() => expect(result.current).toHaveLength(500));
    expect(renders() - before).toBe(1);
    expect(result.current[0]).toMatchObject({ line: 'l100', seq: 100 });
    expect(result.current[499]).toMatchObject({ line: 'l599', seq: 599 });
    for (const l of [result.current[0], result.current[3], result.current[499]]) expect(l.time).toBe(logTime(l.ts));

    await act(async () => b.emit('setup://log', payload(600)));
    await waitFor(() => expect(result.current[499].seq).toBe(600));
    expect(result.current).toHaveLength(500);
    expect(result.current[0].seq).toBe(101);
    expect(result.current[499]).toMatchObject({ line: 'l600', seq: 600, time: logTime(payload(600).ts) });
  });

  it('lines within a frame of the last update wait for the next frame, together; without frames a timer shows them', async () => {
    const { b, result, renders } = await mount();
    const frames: FrameRequestCallback[] = [];
    const raf = vi.spyOn(window, 'requestAnimationFrame').mockImplementation((cb) => frames.push(cb));
    let now = 1000;
    const clock = vi.spyOn(performance, 'now').mockImplementation(() => now);
    try {
      await act(async () => b.emit('setup://log', payload(0)));
      expect(result.current.map((l) => l.line)).toEqual(['l0']);

      now += 5;
      const before = renders();
      for (let i = 1; i < 3; i++) await act(async () => b.emit('setup://log', payload(i)));
      expect(result.current).toHaveLength(1);
      act(() => frames.splice(0).forEach((frame) => frame(0)));
      expect(renders() - before).toBe(1);
      expect(result.current.map((l) => l.line)).toEqual(['l0', 'l1', 'l2']);

      now += 5;
      await act(async () => b.emit('setup://log', payload(3)));
      expect(frames).toHaveLength(1);
      await waitFor(() => expect(result.current.map((l) => l.seq)).toEqual([0, 1, 2, 3]));
    } finally {
      raf.mockRestore();
      clock.mockRestore();
    }
  });
});
