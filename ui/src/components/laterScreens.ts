// The screens that come after the first one, in a script of their own: the page loads it right
// after its own start, while the first screen is drawn.
export { ConfirmRemoveScreen } from './ConfirmRemoveScreen';
export { DoneScreen } from './DoneScreen';
export { OptionsScreen } from './OptionsScreen';
export { ProgressScreen } from './ProgressScreen';
