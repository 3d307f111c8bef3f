// The game library's anchor; the game's sources live in the subsystem folders.
namespace tilefall {}
