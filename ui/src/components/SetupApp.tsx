import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { LazyMotion, domAnimation, m, useAnimationControls, useMotionValue } from 'framer-motion';
import { blockBrowserNavigationKeys } from '../browserKeys';
import { useClosingFade } from '../hooks/useClosingFade';
import { useIntro } from '../hooks/useIntro';
import { useSelfUpdate } from '../hooks/useSelfUpdate';
import { useSetupFlow } from '../hooks/useSetupFlow';
import { subtitleFor } from '../logic';
import { ScreenRouter } from './ScreenRouter';
import { Splash } from './Splash';
import { TitleBar } from './TitleBar';

export function SetupApp() {
  // First: its effects (the run's subscriptions, then the start-up calls) run before the others.
  const setup = useSetupFlow();
  const update = useSelfUpdate();

  const shell = useAnimationControls();
  // The shell's opacity is a motion value of its own from the start: a value that the controls
  // only create when the intro sets it is bound without being drawn, and the shell would stay
  // hidden until the next render of the page.
  const shellOpacity = useMotionValue(0);
  const shellElement = useRef<HTMLDivElement>(null);
  // The shell and the intro's tile keep layers of their own (will-change) from the first frame:
  // a layer that the web view makes only as an animation starts is drawn empty in its first
  // frame, which in the real window showed the bare shell for a frame as the tile began to fade,
  // and nothing at all as the closing fade began.
  useClosingFade(shellElement);
  const intro = useIntro(shell);
  // The first render holds what the window's first frame shows: the intro's tile over the shell,
  // still at opacity 0. Once it has asked for the window (the intro's layout effect, just above),
  // the title bar and the screens join in a second render in the same task, so both are in the
  // document before the web view paints anything.
  const [shellFilled, setShellFilled] = useState(false);
  useLayoutEffect(() => setShellFilled(true), []);
  useEffect(() => blockBrowserNavigationKeys(window), []);

  // The page animates opacity and transforms, enters and exits, nothing else: the animation
  // features alone, without the layout and drag ones, which would only add to the first load.
  // Strict: a full `motion` component anywhere below is an error.
  return (
    <LazyMotion features={domAnimation} strict>
      <m.div
        ref={shellElement}
        data-testid="shell"
        className="setup-shell workspace-grid flex h-full flex-col overflow-hidden rounded-[10px] border border-hairline-2"
        style={{ opacity: shellOpacity, willChange: 'transform, opacity' }}
        animate={shell}
      >
        {shellFilled && <TitleBar subtitle={subtitleFor(setup.flow.plan)} />}
        {shellFilled && <ScreenRouter {...setup} update={update} />}
      </m.div>
      {intro.visible && <Splash tile={intro.tile} overlay={intro.overlay} />}
    </LazyMotion>
  );
}

export default SetupApp;
