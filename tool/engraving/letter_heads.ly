% Letter-name noteheads for LilyPond: an oval of the glyph class's shape
% (filled for short notes, open for halves, wider and heavier for wholes)
% with the letter and its sharp or flat inside, white on the filled oval; a
% glyph without a letter is the plain oval in red, marked "?". Ties and
% stems attach to the oval as to an ordinary head; grace and cue notes get
% the smaller oval of their font size, as their letters get smaller type.

#(define (cantilexia-oval shape)
  (let ((width (if (eq? shape 'whole) 1.02 0.86)))
    (if (eq? shape 'filled)
        (make-ellipse-stencil width 0.66 0.1 #t)
        (ly:stencil-add
          (stencil-with-color (make-ellipse-stencil width 0.66 0.1 #t) white)
          (make-ellipse-stencil width 0.66 (if (eq? shape 'whole) 0.26 0.14) #f)))))

#(define (cantilexia-centred-on-oval grob shape text)
  (let* ((size (magstep (ly:grob-property grob 'font-size 0)))
         (oval (ly:stencil-scale (cantilexia-oval shape) size size))
         (label (grob-interpret-markup grob text))
         (label (if (eq? shape 'filled) (stencil-with-color label white) label))
         (label (ly:stencil-aligned-to (ly:stencil-aligned-to label X CENTER) Y CENTER)))
    (ly:stencil-translate-axis (ly:stencil-add oval label)
                               (- (interval-start (ly:stencil-extent oval X)))
                               X)))

#(define (cantilexia-head letter accidental shape)
  (lambda (grob)
    (cantilexia-centred-on-oval grob shape
      (make-fontsize-markup -6
        (make-concat-markup
          (list (make-bold-markup letter)
                (cond ((> accidental 0) (make-fontsize-markup -3 (make-raise-markup 0.7 (make-sharp-markup))))
                      ((< accidental 0) (make-fontsize-markup -3 (make-raise-markup 0.5 (make-flat-markup))))
                      (else (make-null-markup)))))))))

#(define (cantilexia-no-letter shape)
  (lambda (grob)
    (stencil-with-color
      (cantilexia-centred-on-oval grob shape (make-fontsize-markup -6 (make-bold-markup "?")))
      red)))
