/*
 * Chooses the drawing path from the environment variable, falling back to asking the renderer, and
 * collects log lines explaining the choice.
 */
#include "shell/System.h"

#include <cstdlib>

// Which drawing path the window is made for (platform/Renderer.h says why there are two), and
// the log lines that say why.

namespace {

// The words the environment variable takes and the log says, by path.
const char* const PATH_WORDS[] = {"hardware", "software"};

const char* pathWord(RenderPath path)
{
    // Any path other than Software maps to "hardware".
    return PATH_WORDS[path == RenderPath::Software ? 1 : 0];
}

std::string pathLine(RenderPath path, const std::string& why)
{
    const bool software = path == RenderPath::Software;
    return std::string("Drawing path: ") + pathWord(path) + " (" + why + "): " +
           (software ? "one sample, back buffer only" : "multisampled, front and back buffers");
}

}  // namespace

RenderPathChoice chooseRenderPath(const char* forced, RendererFacts (*ask)())
{
    RenderPathChoice choice;
    const std::string value = forced ? forced : "";
    const std::string variable = RENDERER_VARIABLE;
    // Only an exact, case-sensitive match forces a path: "Software" is not one, so it gets a note
    // and falls through to asking.
    for (RenderPath path : {RenderPath::Hardware, RenderPath::Software}) {
        if (value == pathWord(path)) {
            choice.path = path;
            choice.notes.push_back(pathLine(path, variable + "=" + value));
            return choice;
        }
    }
    if (!value.empty()) {
        choice.notes.push_back(variable + "=" + value +
                               " is neither software nor hardware; asking the renderer");
    }
    const RendererFacts facts = ask();
    // With no answer the default Hardware path is kept.
    if (!facts.known) {
        choice.notes.push_back(pathLine(choice.path, "the renderer does not say whether it is accelerated"));
        return choice;
    }
    choice.path = facts.accelerated ? RenderPath::Hardware : RenderPath::Software;
    // A blank name reads "the renderer" in the log.
    const std::string name = facts.name.empty() ? "the renderer" : facts.name;
    choice.notes.push_back(
        pathLine(choice.path, name + (facts.accelerated ? ", accelerated" : ", not accelerated")));
    return choice;
}

RenderPathChoice chooseRenderPathForThisMachine()
{
    // getenv gives null when the variable is unset, which chooseRenderPath treats as an empty
    // value, asking the renderer without a note.
    return chooseRenderPath(std::getenv(RENDERER_VARIABLE), queryRenderer);
}
