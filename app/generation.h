/*
 * Computes the picture row by row; an abort leaves pictureValid false.
 */
#pragma once

void generatePicture();
void generateReals();
void generateIntegers();
