#version 130
// Vertex stage of both programs. Places the vertex and passes colour and texture coordinate on,
// and does each light's set-up here, once per vertex: the lit copy of the world is one
// full-window quad, so the pixel stage is left with a branch-free sum over a few slots.
//
// Light i, at window point L with reach R and strength s, adds s * c * t^2 / R^4 at pixel p,
// where t = max(R^2 - |p - L|^2, 0) = max(u(p) - |p|^2, 0) and u(p) = R^2 - |L|^2 + 2 p.L.
// u is linear in p, so interpolating it across the quad is exact; the colour c * s / R^4 is the
// same at every vertex. Positions are taken from the middle of the window (smaller squares).
//
// Only lights that are on and whose reach touches the window take one of the 12 slots, in index
// order (Santa's first). The shipped level never has more than 12 lights reaching the window at
// once, wherever the camera and the penguins are; an empty slot adds nothing. Each slot costs
// the pixel stage a few operations on every pixel, so slots are kept to what the level needs.
//
// Version 130 for flat outputs: the per-slot colours are the same at every vertex, and the
// renderer need not interpolate them.
in vec4 al_pos;
in vec4 al_color;
in vec2 al_texcoord;
uniform mat4 al_projview_matrix;
uniform bool al_use_tex_matrix;
uniform mat4 al_tex_matrix;

uniform float lightX[32];
uniform float lightY[32];
uniform float lightPower[32];
uniform vec3 lightDiffuse[32];
uniform bool lightAlive[32];
uniform float daylight;

out vec4 varying_color;
out vec2 varying_texcoord;
out vec2 lightPos;
out vec4 lightU[3];
flat out vec4 lightR[3];
flat out vec4 lightG[3];
flat out vec4 lightB[3];
flat out vec4 ambient;

const vec2 HALF_WINDOW = vec2(640.0, 360.0);
const float REACH_PER_POWER = 1.3;

void main()
{
    varying_color = al_color;
    if (al_use_tex_matrix) {
        vec4 uv = al_tex_matrix * vec4(al_texcoord, 0.0, 1.0);
        varying_texcoord = uv.xy;
    } else {
        varying_texcoord = al_texcoord;
    }
    gl_Position = al_projview_matrix * al_pos;

    vec2 p = al_pos.xy - HALF_WINDOW;
    lightPos = p;

    float u[12];
    vec3 colour[12];
    for (int n = 0; n < 12; n++) {
        u[n] = -1.0;
        colour[n] = vec3(0.0);
    }
    int used = 0;
    for (int i = 0; i < 32; i++) {
        float reach = max(lightPower[i], 1.0) * REACH_PER_POWER;
        vec2 l = vec2(lightX[i], lightY[i]) - HALF_WINDOW;
        vec2 outside = abs(l) - HALF_WINDOW;
        bool reachesWindow = length(max(outside, 0.0)) < reach;
        if (lightAlive[i] && reachesWindow && used < 12) {
            // Stronger lights burn a little brighter at their heart, not only further; none
            // so bright that lit snow turns to a flat white.
            float strength = 0.45 + lightPower[i] / 500.0;
            float r2 = reach * reach;
            u[used] = r2 - dot(l, l) + 2.0 * dot(p, l);
            colour[used] = lightDiffuse[i] * (strength / (r2 * r2));
            used++;
        }
    }
    for (int j = 0; j < 3; j++) {
        lightU[j] = vec4(u[4 * j], u[4 * j + 1], u[4 * j + 2], u[4 * j + 3]);
        lightR[j] = vec4(colour[4 * j].r, colour[4 * j + 1].r, colour[4 * j + 2].r, colour[4 * j + 3].r);
        lightG[j] = vec4(colour[4 * j].g, colour[4 * j + 1].g, colour[4 * j + 2].g, colour[4 * j + 3].g);
        lightB[j] = vec4(colour[4 * j].b, colour[4 * j + 1].b, colour[4 * j + 2].b, colour[4 * j + 3].b);
    }

    // Daylight 3 is a clear day, 0 the deep blue of a snowstorm night: dark, still readable.
    float day = clamp(daylight / 3.0, 0.0, 1.0);
    vec3 night = vec3(0.11, 0.14, 0.27);
    ambient.rgb = mix(night, vec3(1.0), day * (2.0 - day) * 0.35 + day * 0.65);
    // By day the lights only warm the picture a little; at night they are all there is.
    ambient.a = mix(1.0, 0.15, day);
}
