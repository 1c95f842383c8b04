// Pixel stage of the lighting program: the world picture under the daylight level plus every
// light that is on. Each light's set-up was done per vertex (shader_vertex.glsl); what is left
// here is a branch-free sum, four lights at a time.
uniform sampler2D al_tex;
uniform vec3 lightDiffuse[32];

varying vec4 varying_color;
varying vec2 varying_texcoord;
varying vec2 lightPos;
varying vec4 lightW[8];
varying vec4 lightK[8];
varying vec4 ambient;

#define GROUP(j) \
    t = max(lightW[j] - lightK[j] * r2, 0.0); \
    t *= t; \
    sum += lightDiffuse[4 * j] * t.x + lightDiffuse[4 * j + 1] * t.y \
         + lightDiffuse[4 * j + 2] * t.z + lightDiffuse[4 * j + 3] * t.w;

void main()
{
    float r2 = dot(lightPos, lightPos);
    vec3 sum = vec3(0.0);
    vec4 t;
    GROUP(0)
    GROUP(1)
    GROUP(2)
    GROUP(3)
    GROUP(4)
    GROUP(5)
    GROUP(6)
    GROUP(7)
    // Lamp light reads warmer and red light redder than their plain colours against the
    // blue night; white light stays white.
    sum += (sum - vec3(dot(sum, vec3(0.3333)))) * 1.6;
    vec4 picture = texture2D(al_tex, varying_texcoord) * varying_color;
    gl_FragColor = vec4(picture.rgb * (ambient.rgb + max(sum, 0.0) * ambient.a), picture.a);
}
