// The script that keeps WebRTC away from the scripts of the web view's pages.
//
// The engine has no switch for WebRTC: its connections (STUN over UDP, TURN over TCP and TLS)
// would leave through the engine's own network stack, past the module's client, to whatever
// addresses a page names. So the script removes its constructors from every document the engine
// loads, before any script of that document runs.
//
// A frame that a page's script makes and loads nothing in (its first, empty document, one
// written with `document.write`, one made by a `javascript:` address) is a window of the page's
// own origin that the engine never runs the script in. So the script removes the constructors
// there too, wherever the page reaches such a window first: an element's `contentWindow` and
// `contentDocument` (iframe, frame, object); the end of every DOM call that inserts nodes, after
// which the new frames are reachable by index and name; a frame's load event, which an empty
// frame gets while the call that inserts it still runs; the parser's frames, before its next
// script; and what `window.open` gives back. The windows so reached get the same watch, for the
// frames made inside them. What still gets through: a frame that has yet to load its page,
// reached by index or name from code that runs before the call inserting it returns (a script
// or a custom element inserted with it, a script written beside it, an event listener).
#pragma once

class QWebEngineScript;

namespace onboarding::trusted_web_peer_guard {

// For the page's own world, at document creation, in every frame.
QWebEngineScript script();

}  // namespace onboarding::trusted_web_peer_guard
