// Vertex stage of both programs. Places the vertex and passes colour and texture coordinate on,
// and does each light's set-up here, once per vertex: the lit copy of the world is one
// full-window quad, so the pixel stage is left with a branch-free sum.
//
// Light i reaches reach_i = power_i * REACH_PER_POWER pixels with strength s_i. Its share at a
// pixel p is s_i * t^2, t = max(1 - |p - L_i|^2 / reach_i^2, 0). Written as
//   sqrt(s_i) * (1 - |p - L_i|^2 / reach_i^2) = w_i(p) - k_i * |p|^2
// w_i is linear in p, so interpolating it across the quad is exact, and k_i is the same at every
// vertex. A light that is off gets w = -1, k = 0 and adds nothing.
attribute vec4 al_pos;
attribute vec4 al_color;
attribute vec2 al_texcoord;
uniform mat4 al_projview_matrix;
uniform bool al_use_tex_matrix;
uniform mat4 al_tex_matrix;

uniform float lightX[32];
uniform float lightY[32];
uniform float lightPower[32];
uniform bool lightAlive[32];
uniform float daylight;

varying vec4 varying_color;
varying vec2 varying_texcoord;
varying vec2 lightPos;
varying vec4 lightW[8];
varying vec4 lightK[8];
varying vec4 ambient;

// Pixel positions are taken relative to the middle of the window: smaller squares, less
// rounding in w - k |p|^2.
const vec2 CENTRE = vec2(640.0, 360.0);
const float REACH_PER_POWER = 1.45;

vec2 lightSetup(int i, vec2 p)
{
    if (!lightAlive[i]) return vec2(-1.0, 0.0);
    float reach = max(lightPower[i], 1.0) * REACH_PER_POWER;
    // Stronger lights burn a little brighter at their heart, not only further.
    float root = sqrt(0.55 + lightPower[i] / 300.0);
    vec2 l = vec2(lightX[i], lightY[i]) - CENTRE;
    float k = root / (reach * reach);
    float w = root - k * dot(l, l) + 2.0 * k * dot(p, l);
    return vec2(w, k);
}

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

    vec2 p = al_pos.xy - CENTRE;
    lightPos = p;
    for (int j = 0; j < 8; j++) {
        vec2 a = lightSetup(4 * j, p);
        vec2 b = lightSetup(4 * j + 1, p);
        vec2 c = lightSetup(4 * j + 2, p);
        vec2 d = lightSetup(4 * j + 3, p);
        lightW[j] = vec4(a.x, b.x, c.x, d.x);
        lightK[j] = vec4(a.y, b.y, c.y, d.y);
    }

    // Daylight 3 is a clear day, 0 the deep blue of a snowstorm night: dark, still readable.
    float day = clamp(daylight / 3.0, 0.0, 1.0);
    vec3 night = vec3(0.11, 0.14, 0.27);
    ambient.rgb = mix(night, vec3(1.0), day * (2.0 - day) * 0.35 + day * 0.65);
    // By day the lights only warm the picture a little; at night they are all there is.
    ambient.a = mix(1.0, 0.3, day);
}
