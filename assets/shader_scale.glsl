// Pixel stage of the program that scales the finished 1280 x 720 picture into a window of
// another size. Nearest sampling there would make some picture pixels a window pixel wider
// than others; plain smooth sampling blurs every edge. Here each window pixel takes the picture
// pixel it lies in, and only a window pixel that straddles the edge of two picture pixels
// blends them, by how much of each it covers: even pixels, edges a pixel soft. At a whole
// scale it is exactly the nearest pixel; below 1:1 it smooths as linear sampling does.
// Needs the picture sampled linearly. No #version: it is linked with Allegro's own vertex stage.
uniform sampler2D al_tex;
uniform vec2 pictureSize;

varying vec4 varying_color;
varying vec2 varying_texcoord;

void main()
{
    vec2 texel = varying_texcoord * pictureSize;
    vec2 edge = floor(texel + 0.5);
    vec2 perPixel = max(fwidth(texel), vec2(1e-5));
    texel = edge + clamp((texel - edge) / perPixel, -0.5, 0.5);
    gl_FragColor = texture2D(al_tex, texel / pictureSize) * varying_color;
}
