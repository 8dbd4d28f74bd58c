unit property_count_clashServer;

// Server code of the IDL module CountClash. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, property_count_clashClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TListSkeleton = class(QuorvanRuntime.TCorbaDispatch, IList)
  protected
    function DoCount: Integer; virtual; abstract;
    function Doget_Count: Integer; virtual; abstract;
  public
    function Count: Integer;
    function get_Count: Integer;
  end;

  TList = class(TListSkeleton)
  // <quorvan:IList>
  // </quorvan:IList>
  protected
    function DoCount: Integer; override;
    function Doget_Count: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TListSkeleton

function TListSkeleton.Count: Integer;
begin
  Result := DoCount;
end;

function TListSkeleton.get_Count: Integer;
begin
  Result := Doget_Count;
end;

// TList

function TList.DoCount: Integer;
// <quorvan:IList.Count>
begin
  Result := Default(Integer);
end;
// </quorvan:IList.Count>

function TList.Doget_Count: Integer;
// <quorvan:IList.get_Count>
begin
  Result := Default(Integer);
end;
// </quorvan:IList.get_Count>

end.