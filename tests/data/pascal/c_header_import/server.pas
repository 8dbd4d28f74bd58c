unit c_header_importServer;

// Server code of the IDL module c_header_import. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, c_header_importClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPainterSkeleton = class(QuorvanRuntime.TCorbaDispatch, IPainter)
  protected
    procedure DoPaint(const depth: Integer); virtual; abstract;
  public
    procedure Paint(const depth: Integer); safecall;
  end;

  TPainter = class(TPainterSkeleton)
  // <quorvan:IPainter>
  // </quorvan:IPainter>
  protected
    procedure DoPaint(const depth: Integer); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPainterSkeleton

procedure TPainterSkeleton.Paint(const depth: Integer); safecall;
begin
  DoPaint(depth);
end;

// TPainter

procedure TPainter.DoPaint(const depth: Integer);
// <quorvan:IPainter.Paint>
begin
end;
// </quorvan:IPainter.Paint>

end.