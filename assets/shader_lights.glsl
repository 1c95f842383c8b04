#version 130
// Pixel stage of the lighting program: the world picture under the daylight level plus every
// light that is on and reaches the window. Each light's set-up was done per vertex
// (shader_vertex.glsl); what is left here is a branch-free sum, four light slots at a time.
uniform sampler2D al_tex;

in vec4 varying_color;
in vec2 varying_texcoord;
in vec2 lightPos;
in vec4 lightU[3];
flat in vec4 lightR[3];
flat in vec4 lightG[3];
flat in vec4 lightB[3];
flat in vec4 ambient;

// The game also builds this stage with fewer groups of four slots, for frames with fewer
// lights in the window: the group left out would add nothing there.
#ifndef LIGHT_GROUPS
#define LIGHT_GROUPS 3
#endif

#define SLOTS(j) \
    t = max(lightU[j] - r2, 0.0); \
    t *= t; \
    sum += vec3(dot(lightR[j], t), dot(lightG[j], t), dot(lightB[j], t));

void main()
{
    float r2 = dot(lightPos, lightPos);
    vec3 sum = vec3(0.0);
    vec4 t;
    SLOTS(0)
#if LIGHT_GROUPS > 1
    SLOTS(1)
#endif
#if LIGHT_GROUPS > 2
    SLOTS(2)
#endif
    // Light short of blue glows warm, like a flame behind glass: the lamps' pale yellow turns
    // to a golden pool and red light deepens; white light (Santa, penguins) stays white.
    sum += vec3(2.2, 0.5, -3.0) * max(0.5 * (sum.r + sum.g) - sum.b, 0.0);
    vec4 picture = texture2D(al_tex, varying_texcoord) * varying_color;
    // Opaque: the lit copy replaces the whole window. Where prints were laid the world picture
    // kept an alpha below 1, and the window's old contents would show through.
    gl_FragColor = vec4(picture.rgb * (ambient.rgb + max(sum, 0.0) * ambient.a), 1.0);
}
