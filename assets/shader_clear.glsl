#version 130
// Pixel stage of the footprint program. A footprint is snow pressed down: the sprite is pulled
// towards the cool grey-blue of shaded snow by tint, and laid down with its own opacity.
uniform sampler2D al_tex;
uniform float tint;

in vec4 varying_color;
in vec2 varying_texcoord;

void main()
{
    vec4 sprite = texture2D(al_tex, varying_texcoord);
    vec3 pressed = mix(sprite.rgb, vec3(0.56, 0.66, 0.80), tint);
    gl_FragColor = vec4(pressed * varying_color.rgb, sprite.a * varying_color.a);
}
